#include "platform/runtime/clock.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

namespace tavu {

namespace {

// The tick source a test put in place; read by the audio output's own thread too, up to the
// process's end (never destroyed, so a thread still running at exit finds it).
struct TicksSource {
  std::mutex mutex;
  std::function<std::uint32_t()> source;
};

TicksSource& ticks_source() {
  static TicksSource* const instance = new TicksSource;
  return *instance;
}

}  // namespace

std::uint32_t clock_ticks_ms() {
  std::function<std::uint32_t()> source;
  {
    TicksSource& ticks = ticks_source();
    std::lock_guard lock(ticks.mutex);
    source = ticks.source;
  }
  if (source) return source();
  const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count());
}

void set_clock_ticks_source(std::function<std::uint32_t()> source) {
  TicksSource& ticks = ticks_source();
  std::lock_guard lock(ticks.mutex);
  ticks.source = std::move(source);
}

void sleep_for_ms(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tavu
