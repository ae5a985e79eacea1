// The main window's start-up and shut-down: everything the player needs before the window shows
// (the playlist's pictures and columns, the configuration, the worker threads; the sound module
// loads once the list is full and the sound device waits for the first song), and, when it
// closes, the threads ended, the sound faded out and the audio output released.
#pragma once

namespace tavu {

struct MainWindow;

// Handler of the main window's window_loaded.
void start_player();
// Handler of the main window's window_destroying.
void shut_down_player();
// Loads the sound module on a thread of its own once the scan has filled the list.
void preload_sound_when_idle(MainWindow& m);
// The shut-down has begun: nothing loads the sound module from now on (nor starts a thread to),
// and a load that preload_sound_when_idle started is waited for.
void end_sound_preload();
void bind_start_and_shut_down(MainWindow& m);

}  // namespace tavu
