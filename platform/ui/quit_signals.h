// A desktop program ended by the session (SIGTERM), by Ctrl+C in a terminal (SIGINT) or by the
// closing of its terminal (SIGHUP) closes as if the user had closed its windows: their closing
// handlers run and the event loop ends normally. A second SIGTERM or SIGINT ends the process at
// once, as the system would have without the first; a SIGHUP never does (a closing terminal sends
// two, a session's end one after its SIGTERM). A SIGHUP ignored at start (`nohup`) stays ignored.
// SIGPIPE never ends it.
#pragma once

namespace tavu::ui {

// From now on SIGTERM, SIGINT and SIGHUP (unless ignored) close every window on the UI thread,
// and SIGPIPE is ignored. Call once, on the UI thread, after the application has been made.
void close_windows_on_quit_signals();

// Whether SIGTERM, SIGINT or SIGHUP has come since the call above: work that holds the UI thread
// asks it to give up at once, so the windows close. Safe to call from any thread.
bool quit_signal_received();

}  // namespace tavu::ui
