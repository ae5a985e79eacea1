// A wait on the UI thread that keeps the UI alive: timers tick, clicks and other handlers run
// while it lasts.
#pragma once

namespace tavu::ui {

// Returns once the tick count (clock_ticks_ms) has moved on by more than `milliseconds`,
// dispatching the UI thread's events meanwhile.
void ui_wait_ms(int milliseconds);

}  // namespace tavu::ui
