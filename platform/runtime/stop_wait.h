// Waits of worker threads that a stop request cuts short. The player's workers run on
// std::jthread and check their stop token between steps; their pauses end at once when the
// thread is asked to stop, so the shut-down never waits a pause out.
#pragma once

#include <stop_token>

namespace tavu {

// Sleeps `milliseconds`, or less when a stop is requested first; false when it was.
bool sleep_unless_stopped(std::stop_token stop, int milliseconds);

}  // namespace tavu
