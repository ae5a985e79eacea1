#include "platform/runtime/clock.h"

#include <chrono>
#include <thread>
#include <utility>

namespace tavu {

namespace {

std::function<std::uint32_t()>& ticks_source() {
  static std::function<std::uint32_t()> source;
  return source;
}

}  // namespace

std::uint32_t clock_ticks_ms() {
  if (const auto& source = ticks_source()) return source();
  const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count());
}

void set_clock_ticks_source(std::function<std::uint32_t()> source) {
  ticks_source() = std::move(source);
}

void sleep_for_ms(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tavu
