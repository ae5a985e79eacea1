/*
 * The thread's Marker sets the shared End's flag as its entry returns; end_within waits on that
 * flag for a bounded time, then joins or detaches by it.
 */
#include "platform/runtime/worker_thread.h"

namespace tavu {

WorkerThread::Marker::~Marker() {
  {
    std::lock_guard lock(end.mutex);
    end.ended = true;
  }
  end.changed.notify_all();
}

bool WorkerThread::end_within(std::chrono::milliseconds bound) {
  if (!thread_.joinable()) return true;
  thread_.request_stop();
  bool ended = false;
  {
    std::unique_lock lock(end_->mutex);
    ended = end_->changed.wait_for(lock, bound, [this] { return end_->ended; });
  }
  if (ended) {
    thread_.join();
  } else {
    thread_.detach();
  }
  // A detached thread's lambda keeps its own share of End alive.
  end_.reset();
  return ended;
}

}  // namespace tavu
