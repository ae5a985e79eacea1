// Waiting in a test for something another thread does, without processing UI events.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tavu::test {

// Whether `condition` holds within `seconds`, looking every 10 ms. A guard against a hang, not a
// timing check: give a limit far above what the behaviour needs, since it costs only on failure.
inline bool holds_within(double seconds, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace tavu::test
