// Hands work to the UI thread: worker threads never touch windows or controls themselves.
//
// Every hand-off names the object the work writes to as its context. Qt drops work whose context
// is destroyed before it runs, so a write queued for a control that the closing window has already
// deleted never runs. Without an application, or once its event loop has ended, nothing runs and
// nothing waits: a worker that is being stopped can always return.
#pragma once

#include <functional>

class QObject;

namespace tavu::ui {

// Queues `work` for the UI thread and returns at once. Work queued by one thread runs in the order
// it was queued.
void post_to_ui_thread(const QObject* context, std::function<void()> work);

// Runs `work` on the UI thread and returns when it has run: directly when called there, otherwise
// by queueing it and waiting. Returns false, without running it, when there is no application, the
// event loop has ended, or `context` is destroyed first.
bool run_on_ui_thread(const QObject* context, std::function<void()> work);

}  // namespace tavu::ui
