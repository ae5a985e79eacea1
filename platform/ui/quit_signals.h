// A desktop program ended by the session (SIGTERM) or by Ctrl+C in a terminal (SIGINT) closes as
// if the user had closed its windows: their closing handlers run and the event loop ends normally.
#pragma once

namespace tavu::ui {

// From now on SIGTERM and SIGINT close every window on the UI thread. Call once, on the UI thread,
// after the application has been made.
void close_windows_on_quit_signals();

}  // namespace tavu::ui
