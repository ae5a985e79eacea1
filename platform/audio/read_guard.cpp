#include "platform/audio/read_guard.h"

namespace tavu::audio {

constinit Seam<ReadClock::time_point()> read_clock_seam;

namespace {

std::int64_t ahead_of(std::int64_t position, std::int64_t bytes) {
  return position > INT64_MAX - bytes ? INT64_MAX : position + bytes;
}

}  // namespace

ReadClock::time_point read_clock_now() {
  if (auto* source = read_clock_seam.get()) return source();
  return ReadClock::now();
}

void ReadGuard::attach(AVFormatContext& format) {
  format_ = &format;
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
  cut_ = Cut::kNone;
}

int ReadGuard::read_frame(AVPacket& packet, std::int64_t gap) {
  gap_end_ = ahead_of(position(), gap);
  int result = av_read_frame(format_, &packet);
  gap_end_ = INT64_MAX;
  return result;
}

std::int64_t ReadGuard::position() const {
  return format_ == nullptr || format_->pb == nullptr ? 0 : format_->pb->pos;
}

ReadGuard::Cut ReadGuard::check() {
  if (stopped_.load(std::memory_order_relaxed)) return Cut::kStop;
  std::int64_t at = position();
  if (at >= gap_end_) return Cut::kGap;
  if (at >= budget_end_ || (deadline_ && read_clock_now() >= *deadline_)) return Cut::kBudget;
  return Cut::kNone;
}

int ReadGuard::interrupted(void* guard) {
  auto& self = *static_cast<ReadGuard*>(guard);
  Cut cut = self.check();
  if (cut != Cut::kNone) self.cut_ = cut;
  return cut != Cut::kNone ? 1 : 0;
}

}  // namespace tavu::audio
