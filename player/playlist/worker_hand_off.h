// How the scan and hint threads write to the main window: never themselves, always by handing
// the write to the UI thread, which drops it when the window is gone or the thread has been told
// to stop (so nothing queued by a stopped thread runs during the shut-down). The window is held
// through a guard: a thread that outlives it queues nothing.
#pragma once

#include <functional>
#include <stop_token>
#include <utility>

#include "platform/ui/ui_thread.h"
#include "player/windows/main_window.h"

namespace tavu {

inline void hand_off_to_main_window(const ui::ContextGuard& window, std::stop_token stop,
                                    std::function<void(MainWindow&)> write) {
  ui::post_to_ui_thread(window, [stop = std::move(stop), write = std::move(write)] {
    MainWindow* m = main_window();
    if (m != nullptr && !stop.stop_requested()) write(*m);
  });
}

}  // namespace tavu
