// Hands work to the UI thread: worker threads never touch windows or controls themselves.
//
// Every hand-off names the object the work writes to as its context. Qt drops work whose context
// is destroyed before it runs, so a write queued for a control that the closing window has already
// deleted never runs. Without an application, or once its event loop has ended, nothing runs and
// nothing waits: a worker that is being stopped can always return.
#pragma once

#include <functional>
#include <memory>

class QObject;

namespace tavu::ui {

// A worker thread's hold on the object its work writes to. A raw pointer handed to a thread
// stays valid only as long as the thread is stopped before the object goes; through a guard, a
// hand-off made after the object has gone is dropped, whatever the order of the two. Made on the
// UI thread while the object lives; copies share the one hold.
class ContextGuard {
 public:
  explicit ContextGuard(const QObject* context);

 private:
  struct Hold;
  friend void post_to_ui_thread(const ContextGuard& context, std::function<void()> work);
  std::shared_ptr<Hold> hold_;
};

// Queues `work` for the UI thread and returns at once. Work queued by one thread runs in the order
// it was queued.
void post_to_ui_thread(const QObject* context, std::function<void()> work);
// The same through a guard: nothing is queued once the object has gone.
void post_to_ui_thread(const ContextGuard& context, std::function<void()> work);

// Runs `work` on the UI thread and returns when it has run: directly when called there, otherwise
// by queueing it and waiting. Returns false, without running it, when there is no application, the
// event loop has ended, or `context` is destroyed first.
bool run_on_ui_thread(const QObject* context, std::function<void()> work);

}  // namespace tavu::ui
