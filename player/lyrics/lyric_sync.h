// The lyric timer: the current and the next lyric line of the playing song, in step with the time
// since it started, and the download of a missing lyric file.
#pragma once

namespace tavu {

// Handler of 时钟2's tick, every 100 ms while a song plays. Shows the line whose second has come
// in 标签EX6 and the line after it in 标签EX7. For a song without lines it shows the not-found
// text, downloads the lyric file when the song has none, and stops the timer.
void sync_lyrics();

// Binds sync_lyrics to the main window's lyric timer at each load of the window.
void bind_lyric_timer();

}  // namespace tavu
