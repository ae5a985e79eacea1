// Time of the run time: the millisecond tick count and pauses.
#pragma once

#include <cstdint>
#include <functional>

namespace tavu {

// Milliseconds since an arbitrary start, a 32-bit counter that wraps: take differences of two
// readings modulo 2^32 (unsigned subtraction).
std::uint32_t clock_ticks_ms();
// Replaces the tick source (tests drive time by hand); an empty function restores the clock.
// Safe while other threads read the clock (the audio output's watch does).
void set_clock_ticks_source(std::function<std::uint32_t()> source);

void sleep_for_ms(int milliseconds);

}  // namespace tavu
