#include "platform/runtime/random.h"

#include <chrono>
#include <random>

namespace tavu {

namespace {

// Seeds chosen in the same millisecond must still differ, so the clock is read in nanoseconds.
std::mt19937& generator() {
  thread_local std::mt19937 engine(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return engine;
}

}  // namespace

void random_seed() {
  random_seed(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void random_seed(std::uint32_t seed) {
  generator().seed(seed);
}

int random_between(int low, int high) {
  if (high <= low) return low;
  return std::uniform_int_distribution<int>(low, high)(generator());
}

}  // namespace tavu
