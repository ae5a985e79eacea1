// Time of the run time: pauses and the millisecond tick counter.
#pragma once

#include <cstdint>

namespace tavu {

void sleep_for_ms(int milliseconds);
// Milliseconds since an arbitrary start, a 32-bit counter that wraps.
std::uint32_t clock_ticks_ms();

}  // namespace tavu
