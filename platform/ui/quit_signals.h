// A desktop program ended by the session (SIGTERM) or by Ctrl+C in a terminal (SIGINT) closes as
// if the user had closed its windows: their closing handlers run and the event loop ends normally.
// A second such signal ends the process at once, as the system would have without the first.
#pragma once

namespace tavu::ui {

// From now on SIGTERM and SIGINT close every window on the UI thread. Call once, on the UI thread,
// after the application has been made.
void close_windows_on_quit_signals();

// Whether SIGTERM or SIGINT has come since the call above: work that holds the UI thread asks it
// to give up at once, so the windows close. Safe to call from any thread.
bool quit_signal_received();

}  // namespace tavu::ui
