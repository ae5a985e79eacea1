// Time of the run time: the millisecond tick count and pauses.
#pragma once

#include <cstdint>

#include "platform/runtime/seam.h"

namespace tavu {

// Milliseconds since an arbitrary start, a 32-bit counter that wraps: take differences of two
// readings modulo 2^32 (unsigned subtraction).
std::uint32_t clock_ticks_ms();
// The tick source in place of the clock (tests drive time by hand); read by the audio output's
// own thread too.
extern Seam<std::uint32_t()> clock_ticks_seam;

void sleep_for_ms(int milliseconds);

}  // namespace tavu
