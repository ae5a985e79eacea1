#include "platform/audio/null_output.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/runtime/thread_name.h"

namespace tavu::audio {

namespace {

constexpr int kPeriodsPerSecond = 100;
// Further behind than this (a suspended machine, a starved process), the clock starts afresh
// rather than rushing through what it missed.
constexpr auto kMaxLag = std::chrono::milliseconds(100);

}  // namespace

NullOutput::NullOutput(Mixer& mixer) : mixer_(mixer) {
  thread_ = std::thread([this] { run(); });
}

NullOutput::~NullOutput() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void NullOutput::set_running(bool running) {
  {
    std::lock_guard lock(mutex_);
    running_ = running;
  }
  wake_.notify_all();
}

void NullOutput::run() {
  name_this_thread("tavu-null-out");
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
      next += period;
      if (Clock::now() - next > kMaxLag) next = Clock::now();
      wake_.wait_until(lock, next, [&] { return quit_ || !running_; });
    }
  }
}

}  // namespace tavu::audio
