// Progress and song advance: the time label (时钟1), the progress slider and the end of a song
// (时钟3), seeking by dragging or clicking the progress slider, and the right-button swipe that
// changes the song.
#pragma once

#include <cstdint>
#include <string>

namespace tavu {

struct MainWindow;

// The arithmetic of the handlers below, in double precision with truncation toward zero.

// `position` of `length` scaled to `scale` (the slider's maximum, the song's seconds); 0 when
// the length gives no finite result.
std::int32_t scaled_position(std::int64_t position, std::int64_t length, std::int32_t scale);
// The time label's caption: the elapsed minutes (two digits at least) and seconds, "/", and the
// song's length text.
std::string time_label_caption(std::int32_t elapsed_seconds, const std::string& length_text);
// Whether a song has played to its end: its position has reached its length - 1 and the
// playlist still has a row to go on with.
bool song_has_ended(std::int64_t position, std::int64_t length, int row_count);
// The byte a seek to `percent` of `length` goes to: the percent is held to 0..100, and the end
// itself becomes the last byte before it.
std::int64_t seek_target(std::int32_t percent, std::int64_t length);
// The row after `row`, the first after the last; the row before it, the last before the first.
// A row past the end of the list (rows removed meanwhile) counts as the last.
int row_after(int row, int row_count);
int row_before(int row, int row_count);

// 时钟1's tick, every second while a song plays: the elapsed and total time in 标签EX4.
void update_time_label();
void bind_time_label(MainWindow& m);

// 时钟3's tick, every 500 ms but while the progress slider is held: reads the position into
// g_position and the progress slider; at the end of a song stops it and goes on to the next row,
// shuffled or in order, playing it when continuous play is on.
void poll_progress_and_advance();
void bind_song_advance(MainWindow& m);

// The progress slider's handlers: the second mark follows the thumb; a press pauses the song and
// holds the progress timer, the release seeks to the thumb's percent and plays on from there.
void mirror_progress_position();
void begin_seek_drag();
void finish_seek_drag();
// Moves the current stream to `percent` of its length.
void seek_to_percent(std::int32_t percent);
void bind_seek_drag(MainWindow& m);

// The swipe: a right-button release right of its press starts the next row (a random one with
// shuffle), left of it the previous row.
void remember_swipe_start(int x, int y, int key_state);
void swipe_change_song(int x, int y, int key_state);
void bind_swipe(MainWindow& m);

}  // namespace tavu
