#include "platform/audio/null_output.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/thread_name.h"

namespace tavu::audio {

namespace {

constexpr auto kLookPeriod = std::chrono::milliseconds(10);
// Between two looks the tick count moves on by about a period. Further than this (a suspended
// machine, a starved process) or back, the count starts afresh rather than rushing through what
// it missed.
constexpr std::uint32_t kMaxLagMs = 100;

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
    if (running && !running_) {
      looked_at_ = clock_ticks_ms();
      owed_ = 0;
    }
    running_ = running;
  }
  wake_.notify_all();
}

std::size_t NullOutput::take_owed_frames() {
  const std::uint32_t now = clock_ticks_ms();
  const std::uint32_t moved = now - looked_at_;  // wraps to a large number if the count went back
  looked_at_ = now;
  if (moved > kMaxLagMs) {
    owed_ = 0;
    return 0;
  }
  owed_ += std::uint64_t{moved} * static_cast<std::uint64_t>(mixer_.rate());
  const std::uint64_t frames = owed_ / 1000;
  // Nobody hears the null output: rather than leaving silence for decoders that lag behind, what
  // is owed waits for them, up to the lag bound, so positions keep to the tick count.
  const std::uint64_t bound =
      std::uint64_t{kMaxLagMs} * static_cast<std::uint64_t>(mixer_.rate()) / 1000;
  if (frames <= bound && !mixer_.ready(static_cast<std::size_t>(frames))) return 0;
  owed_ -= frames * 1000;
  return static_cast<std::size_t>(frames);
}

void NullOutput::run() {
  name_this_thread("tavu-null-out");
  const std::size_t block = static_cast<std::size_t>(mixer_.rate()) * kLookPeriod.count() / 1000;
  std::vector<std::int16_t> mixed(2 * block);
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (!running_) {
      wake_.wait(lock, [&] { return quit_ || running_; });
      continue;
    }
    std::size_t frames = take_owed_frames();
    lock.unlock();
    while (frames > 0) {
      const std::size_t now = std::min(frames, block);
      mixer_.mix(mixed.data(), now);
      frames -= now;
    }
    lock.lock();
    wake_.wait_for(lock, kLookPeriod, [&] { return quit_ || !running_; });
  }
}

}  // namespace tavu::audio
