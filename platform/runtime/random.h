// Random numbers of the run time: one generator for the UI thread, seeded from the clock.
#pragma once

#include <cstdint>

namespace tavu {

// Seeds the generator from the clock; with a seed, from that (tests repeat a sequence).
void random_seed();
void random_seed(std::uint32_t seed);
// A whole number from `low` to `high`, both included; `low` when `high` is below it.
int random_between(int low, int high);

}  // namespace tavu
