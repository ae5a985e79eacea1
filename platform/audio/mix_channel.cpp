#include "platform/audio/mix_channel.h"

#include <algorithm>

namespace tavu::audio {

namespace {

// Output frames handled per step, bounding the scratch buffers.
constexpr std::size_t kBlockFrames = 1024;
// A volume change ramps over 5 ms: short enough to be heard at once, long enough not to click.
constexpr int kRampsPerSecond = 200;

}  // namespace

MixChannel::MixChannel(std::shared_ptr<Stream> stream, int output_rate)
    : stream_(std::move(stream)),
      output_rate_(output_rate),
      direct_(stream_->rate() == output_rate && stream_->channels() <= 2),
      mixed_channels_(std::min(stream_->channels(), 2)),
      ramp_frames_(static_cast<std::size_t>(std::max(output_rate / kRampsPerSecond, 1))),
      gain_left_(stream_->gain_left()),
      gain_right_(stream_->gain_right()) {
  if (!direct_) restart_resampler();
}

// A fresh resampler: after a jump nothing of the old place may sound.
void MixChannel::restart_resampler() {
  resampler_.reset();
  AVChannelLayout in_layout{};
  AVChannelLayout out_layout{};
  av_channel_layout_default(&in_layout, stream_->channels());
  av_channel_layout_default(&out_layout, mixed_channels_);
  SwrContext* resampler = nullptr;
  if (swr_alloc_set_opts2(&resampler, &out_layout, AV_SAMPLE_FMT_FLT, output_rate_, &in_layout,
                          AV_SAMPLE_FMT_S16, stream_->rate(), 0, nullptr) >= 0 &&
      swr_init(resampler) >= 0) {
    resampler_.reset(resampler);
  } else {
    swr_free(&resampler);
  }
  av_channel_layout_uninit(&in_layout);
  av_channel_layout_uninit(&out_layout);
}

void MixChannel::add_to(float* mix, std::size_t frames, bool wait) {
  if (!stream_->playing()) return;
  std::size_t produced = 0;
  while (produced < frames) {
    std::size_t room = std::min(frames - produced, kBlockFrames);
    std::size_t wanted =
        direct_ ? room
                : std::max<std::size_t>(
                      1, room * static_cast<std::size_t>(stream_->rate()) / output_rate_);
    pulled_.resize(std::max(pulled_.size(), wanted * stream_->channels()));
    Stream::Pulled pulled = stream_->pull(pulled_.data(), wanted, wait);
    if (pulled.epoch != epoch_) {
      epoch_ = pulled.epoch;
      if (!direct_) restart_resampler();
    }
    if (pulled.frames == 0) break;
    if (direct_) {
      add_frames(mix + 2 * produced, pulled_.data(), pulled.frames, 1.0f / 32768);
      produced += pulled.frames;
      continue;
    }
    if (!resampler_) break;
    resampled_.resize(room * mixed_channels_);
    auto* out = reinterpret_cast<std::uint8_t*>(resampled_.data());
    const auto* in = reinterpret_cast<const std::uint8_t*>(pulled_.data());
    int converted = swr_convert(resampler_.get(), &out, static_cast<int>(room), &in,
                                static_cast<int>(pulled.frames));
    if (converted <= 0) continue;
    add_frames(mix + 2 * produced, resampled_.data(), static_cast<std::size_t>(converted), 1.0f);
    produced += static_cast<std::size_t>(converted);
  }
}

// Adds `frames` frames of 1 or 2 channels, each sample times `unit`, scaled by the gains; the
// gains first walk towards the stream's volume by 1 / ramp_frames_ per frame.
template <typename Sample>
void MixChannel::add_frames(float* mix, const Sample* in, std::size_t frames, float unit) {
  const float target_left = stream_->gain_left();
  const float target_right = stream_->gain_right();
  const float step = 1.0f / static_cast<float>(ramp_frames_);
  const std::size_t stride = static_cast<std::size_t>(mixed_channels_);
  const std::size_t right = stride - 1;
  std::size_t i = 0;
  for (; i < frames && (gain_left_ != target_left || gain_right_ != target_right); ++i) {
    gain_left_ = gain_left_ < target_left ? std::min(gain_left_ + step, target_left)
                                          : std::max(gain_left_ - step, target_left);
    gain_right_ = gain_right_ < target_right ? std::min(gain_right_ + step, target_right)
                                             : std::max(gain_right_ - step, target_right);
    mix[2 * i] += static_cast<float>(in[stride * i]) * unit * gain_left_;
    mix[2 * i + 1] += static_cast<float>(in[stride * i + right]) * unit * gain_right_;
  }
  const float left = unit * gain_left_;
  const float right_gain = unit * gain_right_;
  for (; i < frames; ++i) {
    mix[2 * i] += static_cast<float>(in[stride * i]) * left;
    mix[2 * i + 1] += static_cast<float>(in[stride * i + right]) * right_gain;
  }
}

}  // namespace tavu::audio
