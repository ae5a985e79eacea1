// Playback control: the current song and its stream, the transport (play or resume, pause, stop),
// the volume, and the start-a-song sequence shared by every way of starting a row.
#pragma once

namespace tavu {

// 1 plays or resumes, 2 pauses, 3 stops; any other command does nothing.
void control_playback(int command);
// Clamps to 0..100, remembers it in g_volume_wanted and sets the stream's volume.
void apply_volume(int volume);
// Makes playlist row `row` (1-based) the current song, loads its lyric lines and plays it from
// its beginning at the volume slider's level.
void start_row(int row);

}  // namespace tavu
