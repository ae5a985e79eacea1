/*
 * Gives the millisecond tick count, taken from a test's replacement when one is in place, else
 * from the steady clock cut to 32 bits, and pauses the calling thread.
 */
#include "platform/runtime/clock.h"

#include <chrono>
#include <thread>

namespace tavu {

constinit Seam<std::uint32_t()> clock_ticks_seam;

std::uint32_t clock_ticks_ms() {
  if (auto* source = clock_ticks_seam.get()) return source();
  const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits, so the count wraps every 2^32 ms, about 49.7 days.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count());
}

void sleep_for_ms(int milliseconds) {
  // A zero or negative pause returns at once.
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tavu
