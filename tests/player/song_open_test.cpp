// A song's open off the UI thread: an open that a stalled network share holds keeps the window
// answering and plays when it comes back; a later choice, a pause, a stop or the close supersede
// it, and its stream is freed unplayed.
#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "player/art/artwork.h"
#include "player/playback/playback.h"
#include "player/state.h"
#include "tests/player/player_session.h"
#include "tests/support/audio_tap.h"
#include "tests/support/held_gate.h"

namespace tavu {
namespace {

// Every open waits at the gate, as a read of a stalled share would, until the test lets it go.
test::HeldGate g_open_gate;
std::atomic<int> g_opens_held{0};
std::atomic<int> g_opens_returned{0};

void held_open() {
  ++g_opens_held;
  g_open_gate.pass();
  ++g_opens_returned;
}

class SongOpen : public test::PlayerSession {
 protected:
  SongOpen() {
    g_open_gate.rearm();
    g_opens_held = 0;
    g_opens_returned = 0;
  }
  ~SongOpen() override { g_open_gate.hold(false); }

  // Two songs, the second with a lyric file of two lines; the second double-clicked, its open
  // held.
  MainWindow& start_opening_row_2() {
    test::make_song(music_folder() / "1.ogg", {}, 4);
    test::make_song(music_folder() / "2.ogg", {}, 4);
    std::ofstream(music_folder() / "2.lrc") << "[00:01.00]第一行\r\n[00:02.50]第二行\r\n";
    MainWindow& m = start();
    wait_for_scan();
    m.超级列表框EX1->item_double_clicked.raise(2, 2);
    EXPECT_TRUE(test::process_events_until([] { return g_opens_held == 1; }));
    return m;
  }
  // Lets every open go and waits until `opens` have come back and `streams` are left.
  static void let_opens_return(int opens, std::size_t streams) {
    g_open_gate.hold(false);
    EXPECT_TRUE(test::process_events_until([&] {
      return g_opens_returned == opens && !song_open_pending() && audio::live_streams() == streams;
    }));
    EXPECT_FALSE(g_open_gate.timed_out()) << "something waited for a held open";
  }

  const ScopedSeam<void()> gate_{song_open_gate_seam, held_open};
};

TEST_F(SongOpen, AHeldOpenKeepsTheWindowAnsweringAndPlaysWhenItComesBack) {
  MainWindow& m = start_opening_row_2();
  // The click has shown the song, and the window goes on answering while it opens.
  EXPECT_EQ(g_current_row, 2);
  EXPECT_EQ(m.标签EX5->caption(), "当前播放：" + (music_folder() / "2.ogg").string());
  EXPECT_EQ(m.播放暂停按钮->shown_image(), pause_icon());
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  EXPECT_TRUE(test::process_events_until([&] { return fired; }));
  EXPECT_TRUE(song_open_pending());
  EXPECT_EQ(g_stream, 0u);
  EXPECT_EQ(g_play_state, "停止");
  EXPECT_EQ(m.时钟2->interval_ms(), 0) << "no lines of the song before";

  let_opens_return(1, 1);
  EXPECT_EQ(g_play_state, "播放");
  EXPECT_NE(g_stream, 0u);
  EXPECT_EQ(g_lyrics.size(), 2u);
  EXPECT_EQ(m.时钟1->interval_ms(), 1000);
  EXPECT_EQ(m.时钟2->interval_ms(), 100);
}

// What comes while the open of row 2 is held, and what the player shows once every open is back.
struct Superseding {
  const char* name;
  void (*act)(MainWindow&);
  int opens;            // the opens made in all
  std::size_t streams;  // left alive
  const char* play_state;
};

// Names the case in test listings, rather than its bytes.
void PrintTo(const Superseding& c, std::ostream* out) {
  *out << c.name;
}

class SongOpenSuperseded : public SongOpen, public testing::WithParamInterface<Superseding> {};

TEST_P(SongOpenSuperseded, ALaterChoicePauseOrStopSupersedesAHeldOpen) {
  const Superseding& c = GetParam();
  MainWindow& m = start_opening_row_2();
  c.act(m);
  let_opens_return(c.opens, c.streams);
  EXPECT_EQ(g_play_state, c.play_state);
  if (c.streams == 1) {
    EXPECT_EQ(g_current_row, 1);
    EXPECT_NE(g_stream, 0u);
    EXPECT_TRUE(g_lyrics.empty()) << "row 2's lines came with the superseded open";
  } else {
    EXPECT_EQ(g_stream, 0u);
    EXPECT_EQ(m.播放暂停按钮->shown_image(), play_icon());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SongOpenSuperseded,
    testing::Values(
        Superseding{"Row1DoubleClicked",
                    [](MainWindow& m) { m.超级列表框EX1->item_double_clicked.raise(1, 2); }, 2, 1,
                    "播放"},
        Superseding{"Pause",
                    [](MainWindow& m) { m.播放暂停按钮->left_button_released.raise(0, 0); }, 1, 0,
                    "暂停"},
        Superseding{"Stop", [](MainWindow& m) { m.停止按钮->left_button_released.raise(0, 0); }, 1,
                    0, "停止"}),
    [](const testing::TestParamInfo<Superseding>& info) { return std::string(info.param.name); });

TEST_F(SongOpen, TheCloseDuringAHeldOpenDoesNotWaitForIt) {
  start_opening_row_2();
  close_main_window();
  EXPECT_FALSE(g_open_gate.timed_out()) << "the close waited for the open";
  EXPECT_FALSE(std::filesystem::exists(program_folder() / "user.dll"));
  // Let go after the close, the open finds the audio library freed: nothing plays or stays.
  let_opens_return(1, 0);
  EXPECT_EQ(g_play_state, "停止");
}

}  // namespace
}  // namespace tavu
