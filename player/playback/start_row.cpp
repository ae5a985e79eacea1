// Starting a song: the sequence shared by the double-click, the play cell, the play/pause
// button's fresh start and the advances between songs.
#include "platform/audio/audio_library.h"
#include "platform/runtime/clock.h"
#include "player/art/artwork.h"
#include "player/playback/playback.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

void start_current_song() {
  MainWindow* m = main_window();
  // Once the shut-down has begun no song starts: the fade's waits run the song advance, and a
  // start would set the volume back up, so the fade would never end.
  if (m == nullptr || g_shutting_down) return;
  // The first song of a run waits here for the audio output (the sound module, when still
  // loading, and the device; or the message that there is no sound): the lyrics' clock and timer
  // start after it, or every line would show early by that wait.
  ensure_audio_output();
  g_length_text = m->超级列表框EX1->cell_text(g_current_row, 6);
  m->播放暂停按钮->set_shown_image(pause_icon());
  g_lyric_index = 0;
  g_lyric_clock = 0;
  // The lyric and time-label timers wait for the open: the old song's lines must not show.
  m->时钟1->set_interval_ms(0);
  m->时钟2->set_interval_ms(0);
  m->标签EX5->set_caption("当前播放：" + g_current_path);
  control_playback(3);
  // The stopped stream is never played again: release it with its thread and buffers. Until the
  // open comes back there is no stream, as after a song that does not open.
  BASS_StreamFree(g_stream);
  g_stream = 0;
  open_song_off_ui(m->window, g_current_path);
}

void play_opened_song(StreamHandle stream, std::vector<LyricLine> lyrics) {
  MainWindow* m = main_window();
  if (m == nullptr) {
    BASS_StreamFree(stream);
    return;
  }
  g_lyrics = std::move(lyrics);
  m->时钟1->set_interval_ms(1000);
  m->时钟2->set_interval_ms(100);
  g_clock_start = clock_ticks_ms();
  g_stream = stream;
  control_playback(1);
}

void start_row(int row) {
  const MainWindow* m = main_window();
  if (m == nullptr) return;
  g_current_row = row;
  g_current_path = m->超级列表框EX1->cell_text(row, 2);
  start_current_song();
}

}  // namespace tavu
