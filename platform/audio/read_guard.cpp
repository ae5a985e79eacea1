/*
 * Bounds a demuxer's reads through its interrupt callback: a stop flag, a byte budget, an optional
 * deadline and a ReadAllowance. read_frame sets gap_end_ from the allowance for one av_read_frame,
 * so the callback can fail reads past it, then charges the packet's sound_bytes to the allowance.
 * The cut the callback finds is kept in cut_ until set_budget or lift_budget clears it.
 */
#include "platform/audio/read_guard.h"

#include <algorithm>
#include <utility>

#include "platform/audio/length_bounds.h"

namespace tavu::audio {

constinit Seam<ReadClock::time_point()> read_clock_seam;
constinit Seam<void()> stream_read_gate_seam;

namespace {

// Saturates at INT64_MAX, so a huge budget means no limit rather than an overflow.
std::int64_t ahead_of(std::int64_t position, std::int64_t bytes) {
  return position > INT64_MAX - bytes ? INT64_MAX : position + bytes;
}

}  // namespace

std::int64_t sound_bytes(const AVPacket& packet, const AVStream& stream) {
  const AVCodecParameters& codec = *stream.codecpar;
  int rate = std::min(codec.sample_rate, kMaxRate);
  int channels = std::min(codec.ch_layout.nb_channels, kMaxChannels);
  // The packet then counts as all sound: its own bytes spend nothing, and only a stretch before it
  // can.
  if (packet.duration <= 0 || rate <= 0 || channels <= 0) return packet.size;
  // Rescaling gives INT64_MIN when the result does not fit. More sound than the allowance holds
  // earns nothing more, and the product stays in range.
  std::int64_t frames = av_rescale_q(packet.duration, stream.time_base, AVRational{1, rate});
  // For example, 1152 frames of stereo give 1152 * 2 * 8 = 18432 bytes.
  if (frames < 0 || frames > kMaxBytesWithoutSound) frames = kMaxBytesWithoutSound;
  return frames * channels * static_cast<std::int64_t>(sizeof(double));
}

ReadClock::time_point read_clock_now() {
  if (auto* source = read_clock_seam.get()) return source();
  return ReadClock::now();
}

void ReadGuard::attach(AVFormatContext& format) {
  format_ = &format;
  allowance_ = {};
  format.interrupt_callback = AVIOInterruptCB{&ReadGuard::interrupted, this};
}

void ReadGuard::set_budget(std::int64_t bytes, std::optional<ReadClock::time_point> deadline) {
  budget_end_ = ahead_of(position(), bytes);
  deadline_ = deadline;
  cut_ = Cut::kNone;
}

void ReadGuard::lift_budget() {
  budget_end_ = INT64_MAX;
  deadline_.reset();
  // A reader whose read failed takes itself to be at the end of the file until it seeks: a seek
  // to where it stands makes it read on.
  if (cut_ == Cut::kBudget && format_ != nullptr && format_->pb != nullptr) {
    avio_seek(format_->pb, avio_tell(format_->pb), SEEK_SET);
  }
  cut_ = Cut::kNone;
}

bool ReadGuard::over_budget() const {
  return position() >= budget_end_ || (deadline_ && read_clock_now() >= *deadline_);
}

int ReadGuard::read_frame(AVPacket& packet) {
  std::int64_t from = position();
  gap_end_ = allowance_.limit(from);
  int result = av_read_frame(format_, &packet);
  // Outside read_frame no gap bound holds, so other reads, such as an opening's, are cut only by
  // the stop, the budget or the deadline.
  gap_end_ = INT64_MAX;
  if (result < 0 || allowance_.take(packet.pos, packet.size, position() - from,
                                    sound_bytes(packet, *format_->streams[packet.stream_index]))) {
    return result;
  }
  // A refused packet is dropped, and the caller sees the end of the file.
  av_packet_unref(&packet);
  cut_ = Cut::kGap;
  return AVERROR_EOF;
}

std::int64_t ReadGuard::position() const {
  return format_ == nullptr || format_->pb == nullptr ? 0 : format_->pb->pos;
}

ReadGuard::Cut ReadGuard::check() {
  // A stop comes before the other cuts, so cut_ then tells of the stop.
  if (stopped_.load(std::memory_order_relaxed)) return Cut::kStop;
  std::int64_t at = position();
  if (at >= gap_end_) return Cut::kGap;
  if (over_budget()) return Cut::kBudget;
  return Cut::kNone;
}

int ReadGuard::interrupted(void* guard) {
  auto& self = *static_cast<ReadGuard*>(guard);
  if (auto* gate = stream_read_gate_seam.get()) gate();
  Cut cut = self.check();
  if (cut != Cut::kNone) self.cut_ = cut;
  return cut != Cut::kNone ? 1 : 0;
}

}  // namespace tavu::audio
