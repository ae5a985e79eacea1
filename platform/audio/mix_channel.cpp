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
      right_plane_(mixed_channels_ - 1),
      ramp_frames_(static_cast<std::size_t>(std::max(output_rate / kRampsPerSecond, 1))),
      gain_left_(stream_->gain_left()),
      gain_right_(stream_->gain_right()),
      resampled_(direct_ ? 0 : 2 * kBlockFrames) {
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
  if (swr_alloc_set_opts2(&resampler, &out_layout, AV_SAMPLE_FMT_FLTP, output_rate_, &in_layout,
                          AV_SAMPLE_FMT_FLTP, stream_->rate(), 0, nullptr) >= 0 &&
      swr_init(resampler) >= 0) {
    resampler_.reset(resampler);
  } else {
    swr_free(&resampler);
  }
  av_channel_layout_uninit(&in_layout);
  av_channel_layout_uninit(&out_layout);
}

bool MixChannel::ready(std::size_t frames) const {
  return stream_->can_give(
      direct_ ? frames
              : std::max<std::size_t>(
                    1, frames * static_cast<std::size_t>(stream_->rate()) / output_rate_));
}

void MixChannel::add_to(float* mix, std::size_t frames, bool wait) {
  if (!stream_->playing()) return;
  std::size_t produced = 0;
  // Takes the stream's frames where they lie in its ring: added as they are, or resampled first.
  auto take = [&](const float* const* planes, std::size_t count, std::uint64_t epoch) {
    if (epoch != epoch_) {
      epoch_ = epoch;
      if (!direct_) restart_resampler();
    }
    if (direct_) {
      add_frames(mix + 2 * produced, planes[0], planes[right_plane_], count);
      produced += count;
      return;
    }
    if (!resampler_) return;
    std::uint8_t* out[2] = {reinterpret_cast<std::uint8_t*>(resampled_.data()),
                            reinterpret_cast<std::uint8_t*>(resampled_.data() + kBlockFrames)};
    int room = static_cast<int>(std::min(frames - produced, kBlockFrames));
    auto* in =
        const_cast<const std::uint8_t**>(reinterpret_cast<const std::uint8_t* const*>(planes));
    int converted = swr_convert(resampler_.get(), out, room, in, static_cast<int>(count));
    if (converted <= 0) return;
    const float* left = resampled_.data();
    add_frames(mix + 2 * produced, left, left + kBlockFrames * right_plane_,
               static_cast<std::size_t>(converted));
    produced += static_cast<std::size_t>(converted);
  };
  while (produced < frames) {
    std::size_t room = std::min(frames - produced, kBlockFrames);
    std::size_t wanted =
        direct_ ? room
                : std::max<std::size_t>(
                      1, room * static_cast<std::size_t>(stream_->rate()) / output_rate_);
    if (stream_->pull(wanted, wait, take) == 0 || (!direct_ && !resampler_)) break;
  }
}

// Adds `frames` frames, scaled by the gains; the gains first walk towards the stream's volume by
// 1 / ramp_frames_ per frame, once the stream has sounded.
void MixChannel::add_frames(float* mix, const float* left, const float* right, std::size_t frames) {
  const float target_left = stream_->gain_left();
  const float target_right = stream_->gain_right();
  // Before the first sound there is nothing to click against: the first frame is at the volume.
  if (!sounded_) {
    gain_left_ = target_left;
    gain_right_ = target_right;
    sounded_ = true;
  }
  const float step = 1.0f / static_cast<float>(ramp_frames_);
  std::size_t i = 0;
  for (; i < frames && (gain_left_ != target_left || gain_right_ != target_right); ++i) {
    gain_left_ = gain_left_ < target_left ? std::min(gain_left_ + step, target_left)
                                          : std::max(gain_left_ - step, target_left);
    gain_right_ = gain_right_ < target_right ? std::min(gain_right_ + step, target_right)
                                             : std::max(gain_right_ - step, target_right);
    mix[2 * i] += left[i] * gain_left_;
    mix[2 * i + 1] += right[i] * gain_right_;
  }
  const float gain_left = gain_left_;
  const float gain_right = gain_right_;
  for (; i < frames; ++i) {
    mix[2 * i] += left[i] * gain_left;
    mix[2 * i + 1] += right[i] * gain_right;
  }
}

}  // namespace tavu::audio
