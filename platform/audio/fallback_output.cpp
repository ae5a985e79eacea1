#include "platform/audio/fallback_output.h"

#include <algorithm>
#include <chrono>

#include "platform/runtime/clock.h"
#include "platform/runtime/thread_name.h"

namespace tavu::audio {

namespace {

// How often a running output looks at itself: a device gone is replaced within this.
constexpr auto kWatchPeriod = std::chrono::milliseconds(100);
// Between tries to open the device again.
constexpr std::uint32_t kRetryPeriodMs = 3000;

// Whether the tick count has reached `tick` (the count wraps: compared by difference).
bool reached(std::uint32_t tick) {
  return static_cast<std::int32_t>(clock_ticks_ms() - tick) >= 0;
}

}  // namespace

FallbackOutput::FallbackOutput(Mixer& mixer, std::unique_ptr<Output> device, Reopener reopen)
    : mixer_(mixer),
      reopen_(std::move(reopen)),
      null_(mixer),
      device_(std::move(device)),
      retry_at_(clock_ticks_ms()),
      resting_since_(retry_at_) {
  thread_ = std::thread([this] { watch(); });
}

FallbackOutput::~FallbackOutput() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void FallbackOutput::set_running(bool running) {
  std::lock_guard lock(mutex_);
  if (running == running_) return;
  if (!running) {
    rest();
  } else {
    if (closed_resting_) {
      // Opened here rather than on the watch thread, so the first samples reach the device.
      closed_resting_ = false;
      device_ = reopen_(mixer_);
      if (!device_) retry_at_ = clock_ticks_ms() + kRetryPeriodMs;
    }
    running_ = true;
    current().set_running(true);
  }
  wake_.notify_all();
}

void FallbackOutput::rest() {
  running_ = false;
  resting_since_ = clock_ticks_ms();
  current().set_running(false);
}

// Under the lock, so that SDL never opens and closes a device at once.
void FallbackOutput::close_resting_device() {
  device_.reset();
  closed_resting_ = true;
}

void FallbackOutput::watch() {
  name_this_thread("tavu-audio-out");
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (!running_ && device_ && reopen_) {
      // The deadline is taken afresh on every pass: a play and a pause while this waited have
      // moved it, even when this thread never saw the output running.
      const std::uint32_t rested = clock_ticks_ms() - resting_since_;
      const std::uint32_t rest_open = device_->rest_open_ms();
      if (rested >= rest_open) {
        close_resting_device();
      } else {
        // At most a watch period at a time, so that a tick count driven by hand is seen too.
        wake_.wait_for(lock, std::min<std::chrono::milliseconds>(
                                 kWatchPeriod, std::chrono::milliseconds(rest_open - rested)));
      }
    } else if (!running_) {
      wake_.wait(lock, [&] { return quit_ || running_; });
    } else if (!device_ && reopen_ && reached(retry_at_)) {
      try_device(lock);
    } else if (!wake_.wait_for(lock, kWatchPeriod, [&] { return quit_ || !running_; })) {
      if (device_ && device_->lost()) {
        drop_lost_device(lock);
      } else if (!mixer_.any_playing()) {
        rest();
      }
    }
  }
}

void FallbackOutput::try_device(std::unique_lock<std::mutex>& lock) {
  retry_at_ = clock_ticks_ms() + kRetryPeriodMs;
  lock.unlock();
  std::unique_ptr<Output> device = reopen_(mixer_);  // SDL may take a while to open a device
  lock.lock();
  if (!device) return;
  device_ = std::move(device);
  if (running_) {
    null_.set_running(false);
    device_->set_running(true);
  }
}

void FallbackOutput::drop_lost_device(std::unique_lock<std::mutex>& lock) {
  std::unique_ptr<Output> lost = std::move(device_);
  null_.set_running(true);
  retry_at_ = clock_ticks_ms() + kRetryPeriodMs;
  lock.unlock();
  lost.reset();  // closing waits for the device's own thread
  lock.lock();
}

}  // namespace tavu::audio
