// Hands work to the UI thread: worker threads never touch windows or controls themselves.
#pragma once

#include <functional>

namespace tavu::ui {

// Queues `work` for the UI thread and returns at once.
void post_to_ui_thread(std::function<void()> work);

// Runs `work` on the UI thread and returns when it has run: directly when called there, otherwise
// by queueing it and waiting. A worker must not call it while the UI thread waits for that worker.
void run_on_ui_thread(std::function<void()> work);

}  // namespace tavu::ui
