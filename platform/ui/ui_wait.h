// A wait on the UI thread that keeps the UI alive: timers tick, clicks and other handlers run
// while it lasts.
#pragma once

namespace tavu::ui {

// Returns once more than `milliseconds` have passed, dispatching the UI thread's events meanwhile.
void ui_wait_ms(int milliseconds);

}  // namespace tavu::ui
