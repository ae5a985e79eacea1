#include "platform/audio/length_count.h"

#include <algorithm>

#include "platform/audio/ffmpeg_input.h"
#include "platform/audio/length_bounds.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace tavu::audio {

DroppedSamples dropped_samples(const AVPacket& packet) {
  std::size_t size = 0;
  const std::uint8_t* skip = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
  if (skip == nullptr || size < 8) return {};
  return {AV_RL32(skip), AV_RL32(skip + 4)};
}

std::unique_ptr<LengthCount> LengthCount::start(const std::string& path, int stream_index, int rate,
                                                const std::atomic<bool>& stopped) {
  std::unique_ptr<LengthCount> count(new LengthCount(stopped));
  count->path_ = path;
  count->stream_index_ = stream_index;
  count->rate_ = rate;
  count->packet_.reset(av_packet_alloc());
  if (!count->packet_ || stream_index < 0 || !count->open()) return nullptr;
  return count;
}

bool LengthCount::open() {
  format_ = open_local_file(path_, guard_);
  guard_.lift_budget();
  if (!format_ || static_cast<unsigned>(stream_index_) >= format_->nb_streams) return false;
  AVFormatContext& format = *format_;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    format.streams[i]->discard =
        static_cast<int>(i) == stream_index_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
  stream_ = format.streams[stream_index_];
  AVRational sample{1, rate_};
  // Rescaling gives INT64_MIN when the result does not fit: then nothing bounds it below that.
  auto in_time_base = [&](std::int64_t frames) {
    std::int64_t duration = av_rescale_q(frames, sample, stream_->time_base);
    return duration < 0 ? INT64_MAX : duration;
  };
  max_total_ = in_time_base(kMaxLengthFrames);
  max_per_byte_ = in_time_base(kMaxFramesPerByte);
  state_ = State::kCounting;
  total_ = 0;
  skip_owed_ = 0;
  rate_sound_ = 0;
  rate_bytes_ = 0;
  end_byte_ = -1;
  return true;
}

bool LengthCount::count(int packets, std::optional<CountBudget> budget) {
  if (state_ == State::kLost && !open()) {
    total_ = -1;  // what was counted is lost
    state_ = State::kOver;
  }
  if (state_ == State::kOver) return true;
  if (budget) guard_.set_budget(budget->bytes);
  for (int i = 0; i < packets && state_ == State::kCounting; ++i) {
    // The deadline counts only once some sound is counted: a count cut before its first packet
    // (a busy machine, not a long file) would leave the stream a length of nothing, which a
    // player takes for a song at its end.
    if (budget && total_ > 0) guard_.set_deadline(budget->deadline);
    if (budget && guard_.over_budget()) break;
    if (guard_.read_frame(*packet_) < 0) {
      // The end of the sound, or of a step whose budget cut a packet's reading short.
      state_ = guard_.cut() == ReadGuard::Cut::kBudget ? State::kLost : State::kOver;
      break;
    }
    if (packet_->stream_index == stream_->index) add(*packet_);
    av_packet_unref(packet_.get());
    if (total_ < 0) state_ = State::kOver;
  }
  guard_.lift_budget();
  return state_ == State::kOver;
}

void LengthCount::add(const AVPacket& packet) {
  std::int64_t duration = packet.duration;
  if (duration <= 0) {
    total_ = -1;
    return;
  }
  // A packet that claims more sound than its bytes can hold is damage: it counts for nothing.
  if (duration / std::max(packet.size, 1) > max_per_byte_) return;
  end_byte_ = packet.pos >= 0 ? packet.pos + packet.size : guard_.position();
  // The decoder drops the samples owed at the start from as many packets as they cover.
  DroppedSamples dropped = dropped_samples(packet);
  AVRational sample{1, rate_};
  if (dropped.start > 0) skip_owed_ = av_rescale_q(dropped.start, sample, stream_->time_base);
  std::int64_t drop = std::min(skip_owed_, duration);
  skip_owed_ -= drop;
  drop += std::min(av_rescale_q(dropped.end, sample, stream_->time_base), duration - drop);
  std::int64_t sound = duration - drop;
  total_ = max_total_ - total_ < sound ? max_total_ : total_ + sound;
  if (packet.size <= sound_bytes(packet, *stream_)) {
    rate_sound_ = max_total_ - rate_sound_ < sound ? max_total_ : rate_sound_ + sound;
    rate_bytes_ += packet.size;
  }
}

std::int64_t LengthCount::to_frames(std::int64_t duration) const {
  return std::clamp<std::int64_t>(av_rescale_q(duration, stream_->time_base, AVRational{1, rate_}),
                                  0, kMaxLengthFrames);
}

std::int64_t LengthCount::frames() const {
  return total_ >= 0 ? to_frames(total_) : -1;
}

std::int64_t LengthCount::estimate() const {
  if (state_ == State::kOver) return frames();
  if (total_ < 0 || rate_bytes_ <= 0) return -1;
  std::int64_t rest = std::max<std::int64_t>(avio_size(format_->pb) - end_byte_, 0);
  // Rescaling gives INT64_MIN when the result does not fit.
  std::int64_t more = av_rescale(rate_sound_, rest, rate_bytes_);
  return to_frames(more < 0 || more > max_total_ - total_ ? max_total_ : total_ + more);
}

}  // namespace tavu::audio
