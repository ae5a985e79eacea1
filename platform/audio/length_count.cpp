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

std::unique_ptr<LengthCount> LengthCount::start(const std::string& path, int stream_index,
                                                int rate) {
  std::unique_ptr<LengthCount> count(new LengthCount);
  count->format_ = open_local_file(path);
  count->packet_.reset(av_packet_alloc());
  if (!count->format_ || !count->packet_ || stream_index < 0 ||
      static_cast<unsigned>(stream_index) >= count->format_->nb_streams) {
    return nullptr;
  }
  AVFormatContext& format = *count->format_;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    format.streams[i]->discard =
        static_cast<int>(i) == stream_index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
  count->stream_ = format.streams[stream_index];
  count->rate_ = rate;
  AVRational sample{1, rate};
  // Rescaling gives INT64_MIN when the result does not fit: then nothing bounds it below that.
  auto in_time_base = [&](std::int64_t frames) {
    std::int64_t duration = av_rescale_q(frames, sample, count->stream_->time_base);
    return duration < 0 ? INT64_MAX : duration;
  };
  count->max_total_ = in_time_base(kMaxLengthFrames);
  count->max_per_byte_ = in_time_base(kMaxFramesPerByte);
  return count;
}

bool LengthCount::count(int packets) {
  for (int i = 0; i < packets && !finished_; ++i) {
    if (av_read_frame(format_.get(), packet_.get()) < 0) {
      finished_ = true;
      break;
    }
    if (packet_->stream_index == stream_->index) add(*packet_);
    av_packet_unref(packet_.get());
    finished_ = !known_;
  }
  return finished_;
}

void LengthCount::add(const AVPacket& packet) {
  std::int64_t duration = packet.duration;
  if (duration <= 0) {
    known_ = false;
    return;
  }
  // A packet that claims more sound than its bytes can hold is damage: it counts for nothing.
  if (duration / std::max(packet.size, 1) > max_per_byte_) return;
  if (packet.pos >= 0) {
    if (first_byte_ < 0) first_byte_ = packet.pos;
    end_byte_ = packet.pos + packet.size;
  }
  // The decoder drops the samples owed at the start from as many packets as they cover.
  DroppedSamples dropped = dropped_samples(packet);
  AVRational sample{1, rate_};
  if (dropped.start > 0) skip_owed_ = av_rescale_q(dropped.start, sample, stream_->time_base);
  std::int64_t drop = std::min(skip_owed_, duration);
  skip_owed_ -= drop;
  drop += std::min(av_rescale_q(dropped.end, sample, stream_->time_base), duration - drop);
  std::int64_t sound = duration - drop;
  total_ = max_total_ - total_ < sound ? max_total_ : total_ + sound;
}

std::int64_t LengthCount::to_frames(std::int64_t duration) const {
  return std::clamp<std::int64_t>(av_rescale_q(duration, stream_->time_base, AVRational{1, rate_}),
                                  0, kMaxLengthFrames);
}

std::int64_t LengthCount::frames() const {
  return known_ ? to_frames(total_) : -1;
}

std::int64_t LengthCount::estimate() const {
  if (!known_) return -1;
  std::int64_t read = end_byte_ - first_byte_;
  std::int64_t whole = avio_size(format_->pb) - first_byte_;
  if (finished_ || first_byte_ < 0 || read <= 0 || whole <= read) return frames();
  std::int64_t estimate = av_rescale(total_, whole, read);
  return to_frames(estimate < 0 ? max_total_ : std::min(estimate, max_total_));
}

}  // namespace tavu::audio
