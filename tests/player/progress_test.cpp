// Progress, seeking and song advance in the whole player: the time label, the progress timer and
// the end of a song, drags on the progress slider and right-button swipes. The sound device
// mixes only when a test pulls, so a song plays exactly as far as the test lets it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <vector>

#include "platform/audio/audio_library.h"
#include "platform/runtime/clock.h"
#include "player/art/artwork.h"
#include "player/playback/playback.h"
#include "player/progress/progress.h"
#include "player/state.h"
#include "tests/player/player_session.h"
#include "tests/support/audio_tap.h"

namespace tavu {
namespace {

class Progress : public test::PlayerSession {
 protected:
  // Rows 1 and 3 are songs of 2 s, row 2 one of 3 s; row 1 has a lyric file.
  MainWindow& start_with_songs() {
    test::make_song(music_folder() / "1.ogg", {"一", "A", "X"}, 2);
    test::make_song(music_folder() / "2.ogg", {"二", "B", "Y"}, 3);
    test::make_song(music_folder() / "3.ogg", {"三", "C", "Z"}, 2);
    std::ofstream(music_folder() / "1.lrc") << "[00:00.50]第一行\r\n";
    return start_with_pulled_sound();
  }
  MainWindow& start_with_pulled_sound() {
    pulled_device_.emplace(audio::device_opener_seam, audio::device_stand_in(true));
    MainWindow& m = start();
    wait_for_scan();
    ensure_audio_output();
    return m;
  }

  std::string path_of(int row) const { return m_->超级列表框EX1->cell_text(row, 2); }
  static std::int64_t position() { return BASS_ChannelGetPosition(g_stream); }
  // Mixes `frames` of sound: the playing song moves on by as much.
  static void play_frames(std::size_t frames) {
    std::vector<std::int16_t> mixed(2 * frames);
    ASSERT_TRUE(audio::pull_mixed(mixed.data(), frames));
  }
  static void play_to_end() {
    for (int i = 0; i < 100 && position() < g_stream_length; ++i) play_frames(4410);
    ASSERT_GE(position(), g_stream_length);
  }
  // Each waits for the open of a song it starts.
  void tick_progress() {
    m_->时钟3->tick.raise();
    test::wait_for_song_open();
  }
  void play_row(int row) {
    m_->超级列表框EX1->item_double_clicked.raise(row, 2);
    test::wait_for_song_open();
  }
  void click_play_pause() {
    m_->播放暂停按钮->left_button_released.raise(0, 0);
    test::wait_for_song_open();
  }
  void drag_progress_to(int percent) {
    m_->滑块条EX1->left_button_pressed.raise(0, 0);
    m_->滑块条EX1->set_position(percent);
    m_->滑块条EX1->position_changed.raise();
    m_->滑块条EX1->left_button_released.raise(0, 0);
  }
  void swipe(int from_x, int to_x) {
    m_->window->right_button_pressed.raise(from_x, 40, 0);
    m_->window->right_button_released.raise(to_x, 40, 0);
    test::wait_for_song_open();
  }

  void expect_playing_row(int row) {
    EXPECT_EQ(g_current_row, row);
    EXPECT_EQ(g_current_path, path_of(row));
    EXPECT_EQ(g_length_text, m_->超级列表框EX1->cell_text(row, 6));
    EXPECT_EQ(m_->标签EX5->caption(), "当前播放：" + g_current_path);
    EXPECT_EQ(m_->播放暂停按钮->shown_image(), pause_icon());
    EXPECT_EQ(g_play_state, "播放");
    EXPECT_NE(g_stream, 0u);
    EXPECT_LT(position(), 4 * 4410) << "from its beginning";
  }
  // The display after a song has ended, with `row` the current row, shown but not played.
  void expect_shown_not_playing(int row) {
    EXPECT_EQ(g_current_row, row);
    EXPECT_EQ(g_current_path, path_of(row));
    EXPECT_EQ(m_->标签EX5->caption(), "当前播放：" + path_of(row));
    EXPECT_EQ(m_->播放暂停按钮->shown_image(), play_icon());
    EXPECT_EQ(g_position, 0);
    EXPECT_EQ(m_->滑块条EX1->position(), 0);
    EXPECT_EQ(m_->滑块条EX1->second_position(), 0);
    EXPECT_EQ(m_->时钟1->interval_ms(), 0);
    EXPECT_EQ(m_->时钟2->interval_ms(), 0);
    EXPECT_EQ(m_->时钟3->interval_ms(), 500);
    EXPECT_EQ(g_lyric_index, 0);
    EXPECT_EQ(g_lyric_clock, 0);
    EXPECT_EQ(m_->标签EX4->caption(), "00:00/00:00");
  }

  std::optional<ScopedSeam<audio::DeviceOpener>> pulled_device_;
};

TEST_F(Progress, NothingEndsBeforeTheFirstSongHasStarted) {
  start_with_songs();
  g_repeat = true;
  g_shuffle = true;
  for (int i = 0; i < 3; ++i) tick_progress();
  // The query on no stream fails with -1; that is no end of a song.
  EXPECT_EQ(g_position, -1);
  EXPECT_EQ(g_stream, 0u);
  EXPECT_EQ(g_play_state, "");
  EXPECT_EQ(g_current_row, 1);  // the scan's first song, shown
  EXPECT_EQ(m_->滑块条EX1->position(), 0);
}

TEST_F(Progress, TheSliderFollowsTheSongAndItsEndShowsTheNextRowOnce) {
  MainWindow& m = start_with_songs();
  play_row(2);
  play_frames(44100 * 3 / 2);  // half of its 3 s
  tick_progress();
  EXPECT_EQ(g_position, position());
  EXPECT_NEAR(m.滑块条EX1->position(), 50, 1);
  EXPECT_EQ(m.滑块条EX1->second_position(), m.滑块条EX1->position());

  // A pause holds the slider where the song stands.
  click_play_pause();
  const int paused_at = m.滑块条EX1->position();
  tick_progress();
  EXPECT_EQ(m.滑块条EX1->position(), paused_at);
  click_play_pause();

  play_to_end();
  tick_progress();
  expect_shown_not_playing(3);
  EXPECT_EQ(g_length_text, "00:03") << "the finished song's, without shuffle";
  // The finished song is stopped: later ticks neither move the slider to its end nor go on
  // to further rows.
  EXPECT_EQ(g_play_state, "停止");
  for (int i = 0; i < 2; ++i) tick_progress();
  expect_shown_not_playing(3);

  // The play/pause button starts the row shown, not the song that ended.
  const StreamHandle finished = g_stream;
  click_play_pause();
  expect_playing_row(3);
  EXPECT_NE(g_stream, finished);

  // From the last row the list wraps to the first.
  play_to_end();
  tick_progress();
  expect_shown_not_playing(1);
}

TEST_F(Progress, ContinuousPlayStartsTheNextRow) {
  MainWindow& m = start_with_songs();
  g_repeat = true;
  play_row(3);
  play_to_end();
  const StreamHandle finished = g_stream;
  tick_progress();
  expect_playing_row(1);
  EXPECT_NE(g_stream, finished);
  EXPECT_EQ(g_lyrics.size(), 1u);
  EXPECT_EQ(m.时钟1->interval_ms(), 1000);
  EXPECT_EQ(m.时钟2->interval_ms(), 100);
  EXPECT_EQ(m.滑块条EX1->position(), 0);
}

TEST_F(Progress, ShuffleTakesARandomRowWithItsLength) {
  MainWindow& m = start_with_songs();
  g_shuffle = true;
  for (const bool continuous : {false, true, true, true}) {
    SCOPED_TRACE(continuous);
    g_repeat = continuous;
    play_row(2);
    play_to_end();
    tick_progress();
    ASSERT_GE(g_current_row, 1);
    ASSERT_LE(g_current_row, 3);
    EXPECT_EQ(g_length_text, m.超级列表框EX1->cell_text(g_current_row, 6));
    if (continuous) {
      expect_playing_row(g_current_row);
    } else {
      expect_shown_not_playing(g_current_row);
    }
  }
}

TEST_F(Progress, TheTimeLabelShowsElapsedAndTotalTime) {
  MainWindow& m = start_with_songs();
  play_row(2);
  click_play_pause();
  // The label takes the total from the length text and the share played from the stream.
  const struct {
    const char* length_text;
    double played;  // share of the stream
    const char* caption;
  } cases[] = {
      {"03:20", 0.3275, "01:05/03:20"},  // 65.5 s of 200
      {"03:20", 0, "00:00/03:20"},
      {"1:02:03", 0.5, "00:31/1:02:03"},  // a third part does not count
      {"100:00", 0.99925, "99:55/100:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    g_length_text = c.length_text;
    const std::int64_t frame = 4;
    BASS_ChannelSetPosition(g_stream,
                            static_cast<std::uint64_t>(g_stream_length * c.played) / frame * frame);
    m.时钟1->tick.raise();
    EXPECT_EQ(m.标签EX4->caption(), c.caption);
  }
  // Without a usable length text the label keeps what it shows.
  g_length_text = "5";
  m.时钟1->tick.raise();
  EXPECT_EQ(m.标签EX4->caption(), "99:55/100:00");
}

TEST_F(Progress, ADragSeeksAndPlaysOnWithTheLyricClockAtTheNewPlace) {
  MainWindow& m = start_with_songs();
  play_row(2);
  play_frames(22050);
  tick_progress();

  m.滑块条EX1->left_button_pressed.raise(0, 0);
  EXPECT_EQ(g_play_state, "暂停");
  EXPECT_FALSE(m.时钟3->running()) << "the thumb stays under the hand";
  m.滑块条EX1->set_position(50);
  m.滑块条EX1->position_changed.raise();
  EXPECT_EQ(m.滑块条EX1->second_position(), 50);
  {
    const ScopedSeam ticks(clock_ticks_seam, [] { return 1'000'000u; });
    m.滑块条EX1->left_button_released.raise(0, 0);
  }
  EXPECT_EQ(position(), seek_target(50, g_stream_length) / 4 * 4);
  EXPECT_EQ(g_play_state, "播放");
  EXPECT_EQ(g_lyric_clock, 15);  // tenths: half of 3 s
  EXPECT_EQ(g_clock_start, 1'000'000u - 1500u);
  EXPECT_EQ(m.时钟1->interval_ms(), 1000);
  EXPECT_EQ(m.时钟2->interval_ms(), 100);
  EXPECT_EQ(m.时钟3->interval_ms(), 500);
  EXPECT_TRUE(m.时钟3->running());
  const std::int64_t from = position();
  play_frames(4410);
  EXPECT_EQ(position(), from + 4410 * 4) << "plays on from the new place";

  // An unusable length text: the seek and the play still happen and the progress timer runs
  // again; the lyric clock goes on as it was.
  tick_progress();
  g_length_text = "--";
  g_lyric_clock = 7;
  g_clock_start = 123;
  drag_progress_to(25);
  EXPECT_EQ(position(), seek_target(25, g_stream_length) / 4 * 4);
  EXPECT_EQ(g_play_state, "播放");
  EXPECT_TRUE(m.时钟3->running());
  EXPECT_EQ(g_lyric_clock, 7);
  EXPECT_EQ(g_clock_start, 123u);
}

TEST_F(Progress, ADragOnAPausedSongPlaysOnUnderThePlayIcon) {
  MainWindow& m = start_with_songs();
  play_row(2);
  play_frames(22050);
  click_play_pause();
  tick_progress();
  drag_progress_to(50);
  EXPECT_EQ(g_play_state, "播放");
  EXPECT_EQ(m.播放暂停按钮->shown_image(), play_icon());
  play_frames(4410);
  tick_progress();
  // The button's next click takes the resume branch, which plays the stream from its beginning.
  click_play_pause();
  EXPECT_EQ(m.播放暂停按钮->shown_image(), pause_icon());
  EXPECT_EQ(g_play_state, "播放");
  EXPECT_LT(position(), 4 * 4410);
}

TEST_F(Progress, PressAndReleaseWhileStoppedDoNothing) {
  MainWindow& m = start_with_songs();
  play_row(2);
  play_frames(22050);
  m.停止按钮->left_button_released.raise(0, 0);
  tick_progress();
  const std::int64_t stopped_at = position();
  drag_progress_to(60);
  EXPECT_EQ(g_play_state, "停止");
  EXPECT_EQ(position(), stopped_at);
  EXPECT_TRUE(m.时钟3->running());
  EXPECT_EQ(m.时钟1->interval_ms(), 0);
}

TEST_F(Progress, SwipesChangeTheSong) {
  MainWindow& m = start_with_songs();
  const struct {
    int current;
    bool shuffle;
    int from_x;
    int to_x;
    int row;  // 0: any row
  } cases[] = {
      {3, false, 100, 180, 1}, {1, false, 100, 180, 2},
      {1, false, 180, 100, 3}, {2, true, 180, 179, 1},  // left: shuffle plays no part
      {2, true, 100, 300, 0},                           // right with shuffle: a random row
      {5, false, 180, 100, 2},                          // a row past the end counts as the last
      {5, false, 100, 180, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " " << c.from_x << "->" << c.to_x);
    play_row(1);
    g_current_row = c.current;
    g_shuffle = c.shuffle;
    swipe(c.from_x, c.to_x);
    if (c.row != 0) {
      expect_playing_row(c.row);
    } else {
      expect_playing_row(g_current_row);
      EXPECT_GE(g_current_row, 1);
      EXPECT_LE(g_current_row, 3);
    }
  }
  g_shuffle = false;

  // A release where the press was changes nothing.
  play_row(2);
  play_frames(4410);
  const StreamHandle playing = g_stream;
  swipe(150, 150);
  EXPECT_EQ(g_stream, playing);
  EXPECT_EQ(g_current_row, 2);

  // Paused or stopped, a swipe starts the new song all the same.
  click_play_pause();
  swipe(100, 200);
  expect_playing_row(3);
  m.停止按钮->left_button_released.raise(0, 0);
  swipe(200, 100);
  expect_playing_row(2);
}

TEST_F(Progress, ASwipeOnAnEmptyPlaylistDoesNothing) {
  start_with_pulled_sound();
  swipe(100, 200);
  swipe(200, 100);
  EXPECT_EQ(g_stream, 0u);
  EXPECT_EQ(g_current_row, 0);
  EXPECT_EQ(g_play_state, "");
}

}  // namespace
}  // namespace tavu
