#include "platform/ui/ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tavu::ui {

namespace {

// What waiting workers watch: whether the application's event loop has ended (queued work is then
// never run, so nobody may wait for it) and whether their own work is done with.
struct HandOff {
  std::mutex mutex;
  std::condition_variable changed;
  const QCoreApplication* watched = nullptr;
  bool loop_ended = false;
};

HandOff& hand_off() {
  static HandOff state;
  return state;
}

void end_loop(bool application_gone) {
  HandOff& state = hand_off();
  {
    std::lock_guard lock(state.mutex);
    state.loop_ended = true;
    if (application_gone) state.watched = nullptr;
  }
  state.changed.notify_all();
}

// The application, watched for the end of its loop; null when there is none or its loop has ended.
QCoreApplication* live_application() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return nullptr;
  HandOff& state = hand_off();
  std::lock_guard lock(state.mutex);
  if (state.watched != app) {
    // A new application (tests make one after another): watch it from the start.
    state.watched = app;
    state.loop_ended = false;
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] { end_loop(false); });
    QObject::connect(app, &QObject::destroyed, [] { end_loop(true); });
  }
  return state.loop_ended ? nullptr : app;
}

// Travels with queued work to tell the waiting worker it is done with: run, or dropped unrun by Qt
// (its context destroyed, the application gone), in which case only the destructor runs.
class Completion {
 public:
  void finish(bool ran) {
    HandOff& state = hand_off();
    {
      std::lock_guard lock(state.mutex);
      if (done_) return;
      done_ = true;
      ran_ = ran;
    }
    state.changed.notify_all();
  }

  // Waits until the work is done with or the loop has ended; whether it ran.
  bool wait() {
    HandOff& state = hand_off();
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&] { return done_ || state.loop_ended; });
    return done_ && ran_;
  }

 private:
  bool done_ = false;
  bool ran_ = false;
};

// Qt's event queue orders a hand-off with futexes, which ThreadSanitizer cannot see, so without
// help it takes every queued call for a race. Under it, queueing holds a lock that the queued work
// takes before it touches anything, run or dropped: the sanitizer then sees the order that Qt's
// queue guarantees anyway, and still every other. Elsewhere this costs nothing.
#if defined(__SANITIZE_THREAD__)
#define TAVU_QUEUE_ORDER_SEEN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAVU_QUEUE_ORDER_SEEN 1
#endif
#endif

#ifdef TAVU_QUEUE_ORDER_SEEN
std::recursive_mutex queue_order;
#endif

void see_queue_order() {
#ifdef TAVU_QUEUE_ORDER_SEEN
  std::lock_guard lock(queue_order);
#endif
}

// Work as it travels through Qt's queue.
template <typename Work>
class Queued {
 public:
  explicit Queued(Work work) : work_(std::move(work)) {}
  Queued(Queued&&) noexcept = default;
  ~Queued() { see_queue_order(); }
  void operator()() {
    see_queue_order();
    work_();
  }

 private:
  Work work_;
};

// Queues `work` for the thread of `context`; Qt drops it unrun when `context` goes first.
template <typename Work>
void queue(const QObject* context, Work work) {
#ifdef TAVU_QUEUE_ORDER_SEEN
  std::lock_guard held(queue_order);
#endif
  QMetaObject::invokeMethod(const_cast<QObject*>(context), Queued<Work>(std::move(work)),
                            Qt::QueuedConnection);
}

// Held by the queued work alone: when Qt destroys the work unrun, the completion finishes unrun.
struct CompletionGuard {
  std::shared_ptr<Completion> completion;
  ~CompletionGuard() { completion->finish(false); }
};

}  // namespace

// The object while it lives. Its destruction clears the pointer under the lock on the UI thread,
// and a post queues under the same lock, so the object cannot go while a post reaches it.
struct ContextGuard::Hold {
  std::mutex mutex;
  const QObject* object = nullptr;
};

ContextGuard::ContextGuard(const QObject* context) : hold_(std::make_shared<Hold>()) {
  if (context == nullptr) return;
  hold_->object = context;
  QObject::connect(context, &QObject::destroyed, [hold = hold_] {
    std::lock_guard lock(hold->mutex);
    hold->object = nullptr;
  });
}

void post_to_ui_thread(const QObject* context, std::function<void()> work) {
  if (context == nullptr || live_application() == nullptr) return;
  queue(context, std::move(work));
}

void post_to_ui_thread(const ContextGuard& context, std::function<void()> work) {
  std::lock_guard lock(context.hold_->mutex);
  post_to_ui_thread(context.hold_->object, std::move(work));
}

bool run_on_ui_thread(const QObject* context, std::function<void()> work) {
  QCoreApplication* app = context == nullptr ? nullptr : live_application();
  if (app == nullptr) return false;
  if (QThread::currentThread() == app->thread()) {
    work();
    return true;
  }
  auto completion = std::make_shared<Completion>();
  // Qt may copy the functor, so the guard is shared: the last copy destroyed finishes it.
  auto guard = std::make_shared<CompletionGuard>(completion);
  queue(context, [work = std::move(work), guard] {
    work();
    guard->completion->finish(true);
  });
  guard.reset();
  return completion->wait();
}

}  // namespace tavu::ui
