// The progress timer 时钟3: the progress slider follows the song, and at its end the next row
// becomes current, shuffled or in list order, and plays when continuous play is on.
#include <mutex>

#include "platform/audio/audio_library.h"
#include "platform/runtime/random.h"
#include "player/art/artwork.h"
#include "player/playback/playback.h"
#include "player/progress/progress.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

namespace {

// The display goes back to "nothing playing", and the finished song stops: so its end is handled
// once, and the play/pause button's next click starts the row shown, not the song that ended.
void end_song(MainWindow& m) {
  m.播放暂停按钮->set_shown_image(play_icon());
  g_position = 0;
  m.滑块条EX1->set_position(0);
  m.滑块条EX1->set_second_position(0);
  m.时钟1->set_interval_ms(0);
  m.时钟2->set_interval_ms(0);
  g_lyric_index = 0;
  g_lyric_clock = 0;
  m.标签EX4->set_caption("00:00/00:00");
  control_playback(3);
}

// Makes the row after the finished song current: a random one with shuffle (the same may come
// again), else the next in the list.
int choose_next_row(const MainWindow& m) {
  const int row_count = m.超级列表框EX1->row_count();
  if (g_shuffle) {
    random_seed();
    g_current_row = random_between(1, row_count);
    g_length_text = m.超级列表框EX1->cell_text(g_current_row, 6);
  } else {
    g_current_row = row_after(g_current_row, row_count);
  }
  return g_current_row;
}

}  // namespace

void poll_progress_and_advance() {
  MainWindow* m = main_window();
  if (m == nullptr) return;
  if (g_play_state == "停止") {
    g_position = 0;
    return;
  }
  ui::SliderbarEx& slider = *m->滑块条EX1;
  {
    std::lock_guard lock(g_position_lock);
    g_position = BASS_ChannelGetPosition(g_stream);
    slider.set_position(scaled_position(g_position, g_stream_length, slider.maximum()));
  }
  slider.set_second_position(slider.position());
  // Before the first song there is no stream: the failed query's -1 is no end.
  if (g_stream == 0 ||
      !song_has_ended(g_position, g_stream_length, m->超级列表框EX1->row_count())) {
    return;
  }
  end_song(*m);
  const int row = choose_next_row(*m);
  if (g_repeat) {
    start_row(row);
  } else {
    g_current_path = m->超级列表框EX1->cell_text(row, 2);
    m->标签EX5->set_caption("当前播放：" + g_current_path);
  }
}

void bind_song_advance(MainWindow& m) {
  m.时钟3->tick.bind(poll_progress_and_advance);
}

}  // namespace tavu
