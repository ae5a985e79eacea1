// The main window's transport handlers: the playlist's double-click, play/pause, stop and the
// volume slider.
#include "platform/runtime/clock.h"
#include "platform/runtime/text.h"
#include "player/art/artwork.h"
#include "player/playback/playback.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

namespace {

// Resumes the paused or running song and moves the lyric clock to where the progress slider
// stands.
void resume(const MainWindow& m) {
  // The length text is parsed before the play; a text without a colon leaves the lyric clock's
  // value as it is but still restarts its start tick.
  const std::optional<std::int32_t> total = song_total_seconds(g_length_text);
  control_playback(1);
  move_lyric_clock_to_slider(m, total);
}

}  // namespace

void move_lyric_clock_to_slider(const MainWindow& m, std::optional<std::int32_t> total_seconds) {
  if (total_seconds) {
    const double position = m.滑块条EX1->position();
    const double maximum = m.滑块条EX1->maximum();
    // The lyric clock counts tenths of a second: a slider at 50 of 100 on a 200-second song gives
    // 0.5 * 200 * 10 = 1000.
    g_lyric_clock = real_to_int32(position / maximum * *total_seconds * 10);
  }
  // Backdates the start tick by the clock's tenths times 100 ms (1000 gives 100000 ms), so the
  // ticks since it match the lyric position.
  g_clock_start =
      clock_ticks_ms() - static_cast<std::uint32_t>(real_to_int32(g_lyric_clock * 100.0));
}

std::optional<std::int32_t> song_total_seconds(const std::string& length_text) {
  const std::vector<std::string> parts = text_split(length_text, ":");
  // "3:25" gives 3 * 60 + 25 = 205; a text with no colon has nothing to count.
  if (parts.size() < 2) return std::nullopt;
  return real_to_int32(static_cast<double>(value_to_integer(parts[0])) * 60 +
                       static_cast<double>(value_to_integer(parts[1])));
}

void play_double_clicked_row(int row, int) {
  start_row(row);
}

void toggle_play_pause() {
  MainWindow* m = main_window();
  if (m == nullptr || g_current_path.empty()) return;
  // The pause icon shows while a song plays, so the icon itself tells which way to toggle.
  if (m->播放暂停按钮->shown_image() == pause_icon()) {
    cancel_song_open();  // a song still opening does not start under the play icon
    m->播放暂停按钮->set_shown_image(play_icon());
    m->时钟1->set_interval_ms(0);
    m->时钟2->set_interval_ms(0);
    control_playback(2);
    return;
  }
  // Rows count from 1; 0 means no current row, and a row beyond the count has been removed from
  // under it.
  if (g_current_row == 0 || g_current_row > m->超级列表框EX1->row_count()) return;
  m->播放暂停按钮->set_shown_image(pause_icon());
  // A position above 0 means the stream has advanced, so it plays on; at 0 the song is opened from
  // the start.
  if (g_position > 0) {
    resume(*m);
    m->时钟1->set_interval_ms(1000);
    m->时钟2->set_interval_ms(100);
  } else {
    start_current_song();  // its timers start when the open comes back
  }
}

void stop_button_clicked() {
  MainWindow* m = main_window();
  if (m == nullptr) return;
  cancel_song_open();
  m->播放暂停按钮->set_shown_image(play_icon());
  g_position = 0;
  m->滑块条EX1->set_position(0);
  m->滑块条EX1->set_second_position(0);
  m->时钟1->set_interval_ms(0);
  m->时钟2->set_interval_ms(0);
  g_lyric_index = 0;
  g_lyric_clock = 0;
  m->标签EX4->set_caption("00:00/00:00");
  control_playback(3);
}

void volume_slider_changed() {
  MainWindow* m = main_window();
  if (m == nullptr) return;
  const int position = m->滑块条EX2->position();
  m->滑块条EX2->set_second_position(position);
  g_volume_wanted = position;
  apply_volume(position);
}

void bind_playback(MainWindow& m) {
  m.超级列表框EX1->item_double_clicked.bind(play_double_clicked_row);
  m.播放暂停按钮->left_button_released.bind([](int, int) { toggle_play_pause(); });
  m.停止按钮->left_button_released.bind([](int, int) { stop_button_clicked(); });
  m.滑块条EX2->position_changed.bind(volume_slider_changed);
}

}  // namespace tavu
