// Seeking with the progress slider 滑块条EX1: a press pauses the song and holds the progress timer,
// so the thumb stays under the hand; the release seeks to the thumb's percent and plays on.
#include <optional>

#include "platform/audio/audio_library.h"
#include "player/playback/playback.h"
#include "player/progress/progress.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

void mirror_progress_position() {
  if (MainWindow* m = main_window()) m->滑块条EX1->set_second_position(m->滑块条EX1->position());
}

void begin_seek_drag() {
  MainWindow* m = main_window();
  // Nothing is in progress (stopped, or at the very start): there is nothing to seek in.
  if (m == nullptr || g_position == 0) return;
  m->时钟3->set_interval_ms(0);
  control_playback(2);
}

void finish_seek_drag() {
  MainWindow* m = main_window();
  if (m == nullptr || g_position == 0) return;
  const std::optional<std::int32_t> total = song_total_seconds(g_length_text);
  m->时钟1->set_interval_ms(0);
  m->时钟2->set_interval_ms(0);
  seek_to_percent(m->滑块条EX1->position());
  // A paused stream goes on from the new place without a restart.
  control_playback(1);
  // Without a usable length text the seek still happens and the song plays on, but its place
  // cannot be told in seconds: the lyric clock keeps running as it was.
  if (total) move_lyric_clock_to_slider(*m, total);
  m->时钟1->set_interval_ms(1000);
  m->时钟2->set_interval_ms(100);
  apply_volume(m->滑块条EX2->position());
  m->时钟3->set_interval_ms(500);
}

void seek_to_percent(std::int32_t percent) {
  // With a length of 0 the target is -1, which the library refuses as beyond the end.
  BASS_ChannelSetPosition(g_stream,
                          static_cast<std::uint64_t>(seek_target(percent, g_stream_length)));
}

void bind_seek_drag(MainWindow& m) {
  m.滑块条EX1->position_changed.bind(mirror_progress_position);
  m.滑块条EX1->left_button_pressed.bind([](int, int) { begin_seek_drag(); });
  m.滑块条EX1->left_button_released.bind([](int, int) { finish_seek_drag(); });
}

}  // namespace tavu
