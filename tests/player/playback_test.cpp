// Playback from the playlist on the null output: starting rows, pause and resume, stop, the
// volume, a song the audio library cannot open.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/audio/audio_library.h"
#include "platform/runtime/clock.h"
#include "player/art/artwork.h"
#include "player/playback/playback.h"
#include "player/state.h"
#include "tests/player/player_session.h"
#include "tests/support/audio_tap.h"
#include "tests/support/holds_within.h"

namespace tavu {
namespace {

class Playback : public test::PlayerSession {
 protected:
  // Three songs, the second with a lyric file, and the main window with the scan done.
  MainWindow& start_with_songs() {
    test::make_song(music_folder() / "1.ogg", {"一", "A", "X"}, 4);
    test::make_song(music_folder() / "2.ogg", {"二", "B", "Y"}, 4);
    test::make_song(music_folder() / "3.ogg", {"三", "C", "Z"}, 4);
    std::ofstream(music_folder() / "2.lrc") << "[00:01.00]第一行\r\n[00:02.50]第二行\r\n";
    MainWindow& m = start();
    wait_for_scan();
    return m;
  }
  static std::int64_t position() { return BASS_ChannelGetPosition(g_stream); }
  static void play_for_ms(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }
  // Waits until the song has played past `from` (a guard against a hang, not a pace).
  static void expect_plays_on(std::int64_t from = 0) {
    EXPECT_TRUE(test::holds_within(60, [from] { return position() > from; }));
  }
  // Expects the song at its beginning, given the time since it was started: the null output plays
  // no faster than real time, after a first 10 ms block.
  static void expect_from_the_beginning(const QElapsedTimer& started) {
    EXPECT_LE(position(), (started.elapsed() + 11) * 44100 * 4 / 1000);
  }
  // Stands in for the progress timer, which tells a running or paused song by g_position.
  static void poll_position() { g_position = position(); }
  void expect_playing_row(const MainWindow& m, int row) {
    EXPECT_EQ(g_current_row, row);
    EXPECT_EQ(g_current_path, (music_folder() / (std::to_string(row) + ".ogg")).string());
    EXPECT_EQ(g_length_text, "00:04");
    EXPECT_EQ(m.标签EX5->caption(), "当前播放：" + g_current_path);
    EXPECT_EQ(m.播放暂停按钮->shown_image(), pause_icon());
    EXPECT_EQ(m.时钟1->interval_ms(), 1000);
    EXPECT_EQ(m.时钟2->interval_ms(), 100);
    EXPECT_EQ(g_play_state, "播放");
    EXPECT_NE(g_stream, 0u);
    EXPECT_EQ(g_stream_length, BASS_ChannelGetLength(g_stream));
    EXPECT_GT(g_stream_length, 0);
  }
};

TEST_F(Playback, DoubleClickAndPlayCellStartRowsAndFreeTheStreamTheyReplace) {
  MainWindow& m = start_with_songs();
  m.超级列表框EX1->item_double_clicked.raise(2, 3);
  test::wait_for_song_open();
  expect_playing_row(m, 2);
  EXPECT_EQ(g_lyrics.size(), 2u);
  expect_plays_on();
  EXPECT_EQ(audio::live_streams(), 1u);

  const StreamHandle first = g_stream;
  QElapsedTimer started;
  started.start();
  m.超级列表框EX1->cell_clicked.raise(3, 7);
  test::wait_for_song_open();
  expect_playing_row(m, 3);
  EXPECT_NE(g_stream, first);
  EXPECT_TRUE(g_lyrics.empty());                  // the new song has no lyric file
  EXPECT_EQ(BASS_ChannelGetPosition(first), -1);  // released
  expect_from_the_beginning(started);

  // The play cell on the current song starts it again from its beginning.
  expect_plays_on(44100);
  started.restart();
  m.超级列表框EX1->cell_clicked.raise(3, 7);
  test::wait_for_song_open();
  expect_from_the_beginning(started);
  // Each replaced stream went with its decoding thread.
  EXPECT_TRUE(test::holds_within(60, [] { return audio::live_streams() == 1; }));
}

TEST_F(Playback, PauseAndResumeKeepThePlaceStopStartsAfresh) {
  MainWindow& m = start_with_songs();
  // The first command: the scan's current song starts from its beginning.
  m.播放暂停按钮->left_button_released.raise(0, 0);
  test::wait_for_song_open();
  expect_playing_row(m, 1);
  expect_plays_on();
  poll_position();

  m.播放暂停按钮->left_button_released.raise(0, 0);

  test::wait_for_song_open();
  EXPECT_EQ(g_play_state, "暂停");
  EXPECT_EQ(m.播放暂停按钮->shown_image(), play_icon());
  EXPECT_EQ(m.时钟1->interval_ms(), 0);
  EXPECT_EQ(m.时钟2->interval_ms(), 0);
  const std::int64_t paused = position();
  play_for_ms(200);
  EXPECT_EQ(position(), paused);

  // Resume: the same stream goes on, and the lyric clock follows the progress slider.
  const StreamHandle stream = g_stream;
  m.滑块条EX1->set_position(37);
  g_length_text = "03:20";
  {
    const ScopedSeam ticks(clock_ticks_seam, [] { return 1'000'000u; });
    m.播放暂停按钮->left_button_released.raise(0, 0);
    test::wait_for_song_open();
  }
  EXPECT_EQ(g_stream, stream);
  EXPECT_EQ(g_play_state, "播放");
  EXPECT_EQ(g_lyric_clock, 740);
  EXPECT_EQ(g_clock_start, 1'000'000u - 74'000u);
  EXPECT_EQ(m.时钟1->interval_ms(), 1000);
  EXPECT_EQ(m.时钟2->interval_ms(), 100);
  expect_plays_on(paused);

  // A length text without ":" resumes without touching the lyric clock.
  m.播放暂停按钮->left_button_released.raise(0, 0);
  test::wait_for_song_open();
  g_length_text = "unknown";
  g_lyric_clock = 5;
  m.播放暂停按钮->left_button_released.raise(0, 0);
  test::wait_for_song_open();
  EXPECT_EQ(g_lyric_clock, 5);
  EXPECT_EQ(g_play_state, "播放");

  play_for_ms(200);
  m.停止按钮->left_button_released.raise(0, 0);
  EXPECT_EQ(g_play_state, "停止");
  EXPECT_EQ(g_position, 0);
  EXPECT_EQ(m.播放暂停按钮->shown_image(), play_icon());
  EXPECT_EQ(m.滑块条EX1->position(), 0);
  EXPECT_EQ(m.标签EX4->caption(), "00:00/00:00");
  EXPECT_EQ(m.时钟1->interval_ms(), 0);
  const std::int64_t stopped = position();
  play_for_ms(150);
  EXPECT_EQ(position(), stopped);

  // After a stop the button starts the current row afresh, from its beginning.
  QElapsedTimer started;
  started.start();
  m.播放暂停按钮->left_button_released.raise(0, 0);
  test::wait_for_song_open();
  expect_playing_row(m, 1);
  EXPECT_NE(g_stream, stream);
  expect_from_the_beginning(started);
}

TEST_F(Playback, ASongTheLibraryCannotOpen) {
  MainWindow& m = start_with_songs();
  std::ofstream(music_folder() / "broken.mp3") << "no audio in here";
  m.拖放对象1->files_dropped.raise({(music_folder() / "broken.mp3").string()});
  m.超级列表框EX1->item_double_clicked.raise(4, 2);
  test::wait_for_song_open();
  EXPECT_EQ(g_stream, 0u);
  EXPECT_EQ(g_play_state, "停止");
  EXPECT_EQ(m.播放暂停按钮->shown_image(), pause_icon());
  EXPECT_EQ(m.时钟1->interval_ms(), 1000);
  EXPECT_EQ(audio::live_streams(), 0u);
  // The button shows the pause icon, so a click pauses.
  m.播放暂停按钮->left_button_released.raise(0, 0);
  test::wait_for_song_open();
  EXPECT_EQ(g_play_state, "暂停");
  EXPECT_EQ(m.播放暂停按钮->shown_image(), play_icon());
}

// The loudest sample of `frames` stereo frames mixed from now on, after `skip` frames.
int loudest(std::size_t frames, std::size_t skip = 0) {
  std::vector<std::int16_t> mixed(2 * (skip + frames));
  EXPECT_TRUE(audio::pull_mixed(mixed.data(), skip + frames));
  int peak = 0;
  for (std::size_t i = 2 * skip; i < mixed.size(); ++i) peak = std::max(peak, std::abs(mixed[i]));
  return peak;
}

TEST_F(Playback, TheVolumeSliderScalesTheSoundFromTheFirstSample) {
  MainWindow* started = nullptr;
  {
    // Mixed only when the test pulls.
    const ScopedSeam device(audio::device_opener_seam, audio::device_stand_in(true));
    started = &start_with_songs();
    ensure_audio_output();
  }
  MainWindow& m = *started;
  auto set_volume_slider = [&](int position) {
    m.滑块条EX2->set_position(position);
    m.滑块条EX2->position_changed.raise();
  };
  set_volume_slider(100);
  m.超级列表框EX1->item_double_clicked.raise(1, 1);
  test::wait_for_song_open();
  const int full = loudest(4410, 441);
  ASSERT_GT(full, 3000);  // the tone's level, about 1/8 of full scale

  set_volume_slider(50);
  EXPECT_EQ(g_volume_wanted, 50);
  EXPECT_EQ(m.滑块条EX2->second_position(), 50);
  EXPECT_NEAR(loudest(4410, 441), full / 2, full / 20);

  // A new song starts at the slider's level: no burst at full volume before the volume takes.
  set_volume_slider(20);
  m.超级列表框EX1->item_double_clicked.raise(2, 1);
  test::wait_for_song_open();
  EXPECT_LE(loudest(441), full / 5 + full / 20);
  EXPECT_NEAR(loudest(4410), full / 5, full / 20);
}

}  // namespace
}  // namespace tavu
