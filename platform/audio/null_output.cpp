#include "platform/audio/null_output.h"

#include <algorithm>
#include <chrono>

namespace tavu::audio {

namespace {

constexpr int kPeriodsPerSecond = 100;
// Further behind than this (a suspended machine, a starved process), the clock starts afresh
// rather than rushing through what it missed.
constexpr auto kMaxLag = std::chrono::milliseconds(100);

}  // namespace

NullOutput::NullOutput(Mixer& mixer, bool clocked) : mixer_(mixer), clocked_(clocked) {
  if (clocked_) thread_ = std::thread([this] { run(); });
}

NullOutput::~NullOutput() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void NullOutput::set_running(bool running) {
  {
    std::lock_guard lock(mutex_);
    running_ = running;
  }
  wake_.notify_all();
}

bool NullOutput::pull(std::int16_t* out, std::size_t frames) {
  if (clocked_) return false;
  mixer_.mix(out, frames, true);
  std::lock_guard lock(mutex_);
  keep(out, frames);
  return true;
}

void NullOutput::capture(std::size_t max_frames) {
  std::lock_guard lock(mutex_);
  captured_.clear();
  capture_frames_ = max_frames;
}

std::vector<std::int16_t> NullOutput::captured() const {
  std::lock_guard lock(mutex_);
  return captured_;
}

// Called with the mutex held.
void NullOutput::keep(const std::int16_t* mixed, std::size_t frames) {
  std::size_t room = capture_frames_ - captured_.size() / 2;
  captured_.insert(captured_.end(), mixed, mixed + 2 * std::min(frames, room));
}

void NullOutput::run() {
  using Clock = std::chrono::steady_clock;
  const std::size_t frames = static_cast<std::size_t>(mixer_.rate() / kPeriodsPerSecond);
  const auto period = std::chrono::nanoseconds(std::int64_t{1'000'000'000} *
                                               static_cast<std::int64_t>(frames) / mixer_.rate());
  std::vector<std::int16_t> mixed(2 * frames);
  std::unique_lock lock(mutex_);
  while (!quit_) {
    wake_.wait(lock, [&] { return quit_ || running_; });
    auto next = Clock::now();
    while (running_ && !quit_) {
      lock.unlock();
      mixer_.mix(mixed.data(), frames);
      lock.lock();
      keep(mixed.data(), frames);
      next += period;
      if (Clock::now() - next > kMaxLag) next = Clock::now();
      wake_.wait_until(lock, next, [&] { return quit_ || !running_; });
    }
  }
}

}  // namespace tavu::audio
