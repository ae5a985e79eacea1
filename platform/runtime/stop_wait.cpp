#include "platform/runtime/stop_wait.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tavu {

bool sleep_unless_stopped(std::stop_token stop, int milliseconds) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  // Nothing but the stop request wakes this wait before its time.
  woken.wait_for(lock, stop, std::chrono::milliseconds(milliseconds), [] { return false; });
  return !stop.stop_requested();
}

}  // namespace tavu
