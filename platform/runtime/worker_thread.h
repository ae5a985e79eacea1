// A worker thread whose end can be waited for within a bound. A thread blocked in a read of a
// stalled network share cannot be interrupted: the one waiting for it waits a short while and then
// leaves it to end by itself, stopped, while the program goes on (or ends: nothing joins it then).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

namespace tavu {

class WorkerThread {
 public:
  WorkerThread() = default;
  // Runs entry(stop_token, args...) on a new thread, as std::jthread does.
  template <class Entry, class... Args>
  explicit WorkerThread(Entry entry, Args... args)
      : end_(std::make_shared<End>()),
        thread_([end = end_, entry = std::move(entry),
                 ... args = std::move(args)](std::stop_token stop) mutable {
          const Marker marker{*end};
          std::invoke(entry, std::move(stop), std::move(args)...);
        }) {}

  // Not joinable: none, or ended and joined, or left.
  bool joinable() const { return thread_.joinable(); }
  std::stop_token get_stop_token() const { return thread_.get_stop_token(); }
  void request_stop() { thread_.request_stop(); }
  void join() { thread_.join(); }

  // Asks the thread to stop and waits for its end at most `bound`: joined when it ended, else
  // detached, so that neither this nor the program's end waits for it. Not joinable afterwards;
  // whether it ended.
  bool end_within(std::chrono::milliseconds bound);

 private:
  struct End {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
  };
  // Marks the end as the entry returns, however it returns.
  struct Marker {
    End& end;
    ~Marker();
  };

  std::shared_ptr<End> end_;
  std::jthread thread_;
};

}  // namespace tavu
