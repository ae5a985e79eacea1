/*
 * Polls `done`, sleeping a millisecond between looks, and gives up once the limit has passed.
 */
#include "platform/audio/tick_wait.h"

#include "platform/runtime/clock.h"

namespace tavu::audio {

bool wait_on_ticks(std::uint32_t limit_ms, const std::function<bool()>& done) {
  const std::uint32_t start = clock_ticks_ms();
  while (!done()) {
    // Unsigned subtraction stays right across the tick count's wrap: start 4294967295, now 2 gives
    // 3.
    if (clock_ticks_ms() - start >= limit_ms) return false;
    sleep_for_ms(1);
  }
  return true;
}

}  // namespace tavu::audio
