// Playback control: the current song and its stream, the transport (play or resume, pause, stop),
// the volume, and the start-a-song sequence shared by every way of starting a row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_library.h"
#include "platform/runtime/seam.h"
#include "player/state.h"

class QObject;

namespace tavu {

struct MainWindow;

// Starts the sound unless it has started: the audio output, with the audio library's files in the
// program's folder offered to it, and the speakers' volume raised to its maximum. The first
// stream needs it, and nothing before: an open sound device costs wake-ups while nothing plays,
// and the audio library's FFmpeg and SDL2 (about 150 shared libraries) are no part of the
// window's showing (they load once the list is full, see preload_sound_when_idle). Without the
// sound module the user is told once.
void ensure_audio_output();
// Stops the audio output and releases every stream.
void free_audio_output();

// 1 plays or resumes, 2 pauses, 3 stops; any other command does nothing.
void control_playback(int command);
// Clamps to 0..100, remembers it in g_volume_wanted and sets the stream's volume.
void apply_volume(int volume);
// Makes playlist row `row` (1-based) the current song: the song that played stops, and the new
// one is opened off the UI thread; when the open comes back its lyric lines are loaded and it
// plays from its beginning at the volume slider's level (play_opened_song).
void start_row(int row);
// start_row without choosing the row: plays g_current_path as the song of row g_current_row,
// both kept as they stand (the play/pause button's fresh start).
void start_current_song();
// The rest of a start, on the UI thread, once the song's open has come back: its lyric lines, the
// lyric and time-label timers, the lyric clock, and the stream played (none when it did not open).
void play_opened_song(StreamHandle stream, std::vector<LyricLine> lyrics);

// Opens the song at `path` and reads its lyric lines on a thread of its own, and returns at once;
// their result goes to play_opened_song on the UI thread unless a later open, cancel_song_open or
// the shut-down came first, or `window` has gone: its stream is then freed, never played. Nothing
// waits for the thread.
void open_song_off_ui(const QObject* window, const std::string& path);
// The open under way, if any, comes to nothing.
void cancel_song_open();
// Whether an open has yet to come back (and has not been superseded).
bool song_open_pending();
// Tests: runs on the opening thread before the song is read, so it may hold the open as a
// stalled share would until the test releases it.
extern Seam<void()> song_open_gate_seam;

// A song's whole seconds from its length text "mm:ss" (later ":" parts ignored); nothing when the
// text has fewer than two parts.
std::optional<std::int32_t> song_total_seconds(const std::string& length_text);

// Moves the lyric clock to the progress slider's place in a song of `total_seconds`:
// g_lyric_clock in tenths of a second, and g_clock_start that long before now. Without a total
// g_lyric_clock keeps its value and g_clock_start follows it.
void move_lyric_clock_to_slider(const MainWindow& m, std::optional<std::int32_t> total_seconds);

// Handlers of the main window: the playlist's double-click, the play/pause and stop buttons and
// the volume slider.
void play_double_clicked_row(int row, int column);
void toggle_play_pause();
void stop_button_clicked();
void volume_slider_changed();
// Binds the handlers above to a newly loaded main window.
void bind_playback(MainWindow& m);

}  // namespace tavu
