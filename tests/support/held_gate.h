// A gate that threads of the code under test pass only once the test lets them, for holding a
// step (a read, a decode) mid-way. A wait ends after a minute all the same and is remembered, so
// that code which waits for the held step fails its test instead of hanging it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tavu::test {

class HeldGate {
 public:
  // Waits while the gate is held.
  void pass() {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::minutes(1), [&] { return !held_; })) {
      timed_out_ = true;
    }
  }
  // Held again, with no wait yet remembered.
  void rearm() {
    std::lock_guard lock(mutex_);
    held_ = true;
    timed_out_ = false;
  }
  void hold(bool held) {
    std::lock_guard lock(mutex_);
    held_ = held;
    changed_.notify_all();
  }
  // Whether a wait ended without the gate being let go: something waited for the held step.
  bool timed_out() const {
    std::lock_guard lock(mutex_);
    return timed_out_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = true;
  bool timed_out_ = false;
};

}  // namespace tavu::test
