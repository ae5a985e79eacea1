// The playlist: the music-folder scan at start, dropped files, the remove cell, and the hint label.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "player/playlist/playlist.h"
#include "player/state.h"
#include "tests/player/player_session.h"

namespace tavu {
namespace {

using Playlist = test::PlayerSession;
using Texts = std::vector<std::string>;

// The five extensions match whatever their case; only files directly in the music folder are
// listed, and a folder is not listed even if named like a song.
TEST_F(Playlist, ScanListsTheFiveKindsInPatternOrderAndMakesTheFirstCurrent) {
  const auto music = music_folder();
  test::make_song(music / "b.flac", {"Flac title", "Flac artist", "Flac album"});
  test::make_song(music / "a.FLAC", {"大海", "张雨生", "大海"});
  test::make_song(music / "c.ogg", {"Ogg title", "Ogg artist", "Ogg album"});
  // Three seconds so this row's play time reads "00:03" and the others "00:02".
  test::make_song(music / "d.Mp3", {"晴天", "周杰伦", "叶惠美"}, 3);
  test::make_song(music / "e.wma", {"Wma title", "Wma artist", "Wma album"});
  // The APE fixture's own tags and 10 s length are what its row shows.
  test::make_song(music / "z.ape");
  // Neither listed: other files, a subfolder's song, a folder named like a song.
  std::ofstream(music / "notes.txt") << "x";
  std::ofstream(music / "cover.jpg") << "x";
  std::filesystem::create_directories(music / "sub");
  test::make_song(music / "sub" / "deep.mp3");
  std::filesystem::create_directories(music / "folder.mp3");

  MainWindow& m = start();
  // Drops wait for the scan: none of these is added.
  m.拖放对象1->files_dropped.raise({(music / "d.Mp3").string()});
  wait_for_scan();
  // One box for the whole drop made during the scan, not one per path.
  EXPECT_EQ(messages_,
            (std::vector<std::pair<std::string, std::string>>{{"请先等待列表加载完毕", "提示"}}));

  const std::string dir = music.string() + "/";
  // APE comes first, then mp3, wma, flac and ogg; within flac, "a.FLAC" comes before "b.flac"
  // whatever the case of the extension.
  const Texts rows[] = {
      {dir + "z.ape", "Tavu tone", "测试乐队", "Fixtures", "00:10"},
      {dir + "d.Mp3", "晴天", "周杰伦", "叶惠美", "00:03"},
      {dir + "e.wma", "Wma title", "Wma artist", "Wma album", "00:02"},
      {dir + "a.FLAC", "大海", "张雨生", "大海", "00:02"},
      {dir + "b.flac", "Flac title", "Flac artist", "Flac album", "00:02"},
      {dir + "c.ogg", "Ogg title", "Ogg artist", "Ogg album", "00:02"},
  };
  ASSERT_EQ(m.超级列表框EX1->row_count(), 6);
  for (int row = 1; row <= 6; ++row) {
    EXPECT_EQ(row_texts(row), rows[row - 1]) << "row " << row;
    const std::uint32_t song_icon = m.超级列表框EX1->cell_picture(row, 1);
    EXPECT_TRUE(song_icon == g_row_icons[0] || song_icon == g_row_icons[1] ||
                song_icon == g_row_icons[2]);
    // Columns 7 and 8 carry fixed icons on every row; column 8 is the cell whose click removes a
    // row.
    EXPECT_EQ(m.超级列表框EX1->cell_picture(row, 7), g_row_icons[3]);
    EXPECT_EQ(m.超级列表框EX1->cell_picture(row, 8), g_row_icons[4]);
  }
  // The caption keeps the final count after the label is hidden.
  EXPECT_EQ(m.标签EX3->caption(), "正在载入音乐：6");
  EXPECT_FALSE(m.标签EX3->shown());
  // The first file is current, shown and not played.
  EXPECT_EQ(g_current_row, 1);
  EXPECT_EQ(g_current_path, dir + "z.ape");
  EXPECT_EQ(m.标签EX5->caption(), "当前播放：" + dir + "z.ape");
  // The scan makes a song current without opening a stream.
  EXPECT_EQ(g_stream, 0u);
  EXPECT_EQ(g_play_state, "");
}

TEST_F(Playlist, ScanLabelShowsWhileTheScanRunsAndCounts) {
  for (int i = 0; i < 3; ++i) test::make_song(music_folder() / ("s" + std::to_string(i) + ".ogg"));
  MainWindow& m = start();
  std::vector<std::string> captions;
  bool shown_while_listing = true;
  ASSERT_TRUE(test::process_events_until([&] {
    // A caption is recorded only when it changes, so captions holds each distinct step.
    if (captions.empty() || captions.back() != m.标签EX3->caption()) {
      captions.push_back(m.标签EX3->caption());
      // The label must be shown only while rows exist and the thread still runs; before the first
      // row or after the end it may be either.
      if (m.超级列表框EX1->row_count() > 0 && g_scan_thread.joinable()) {
        shown_while_listing = shown_while_listing && m.标签EX3->shown();
      }
    }
    return !g_scan_thread.joinable();
  }));
  EXPECT_TRUE(shown_while_listing);
  EXPECT_EQ(captions.back(), "正在载入音乐：3");
  EXPECT_FALSE(m.标签EX3->shown());
}

TEST_F(Playlist, DropsAddSupportedFilesAndBoxEachOtherPath) {
  const auto songs = home_.path() / "songs";
  std::filesystem::create_directories(songs / "album");
  for (const char* name : {"one.MP3", "two.Ape", "three.FLAC", "four.ogg", "five.wma"}) {
    test::make_song(songs / name, {"歌", "歌手", "专辑"});
  }
  MainWindow& m = start();
  wait_for_scan();
  const std::string dir = songs.string() + "/";
  // Paths are checked one by one in drop order; a folder and a name ending in a space are refused
  // like the mp4.
  m.拖放对象1->files_dropped.raise({dir + "one.MP3", dir + "cover.mp4", dir + "two.Ape",
                                    dir + "album", dir + "three.FLAC", dir + "four.ogg",
                                    dir + "trailing.mp3 "});
  m.拖放对象1->files_dropped.raise({dir + "five.wma"});  // one path alone

  EXPECT_EQ(messages_, (std::vector<std::pair<std::string, std::string>>{
                           {"不支持的音乐文件格式：\r\n" + dir + "cover.mp4", "提示"},
                           {"不支持的音乐文件格式：\r\n" + dir + "album", "提示"},
                           {"不支持的音乐文件格式：\r\n" + dir + "trailing.mp3 ", "提示"}}));
  const Texts rows[] = {
      {dir + "one.MP3", "歌", "歌手", "专辑", "00:02"},
      {dir + "two.Ape", "Tavu tone", "测试乐队", "Fixtures", "00:10"},
      {dir + "three.FLAC", "歌", "歌手", "专辑", "00:02"},
      {dir + "four.ogg", "歌", "歌手", "专辑", "00:02"},
      {dir + "five.wma", "歌", "歌手", "专辑", "00:02"},
  };
  // The songs folder is outside the music folder, so every row comes from the drops.
  ASSERT_EQ(m.超级列表框EX1->row_count(), 5);
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(row_texts(row), rows[row - 1]) << "row " << row;
  // Dropped files never change the current song.
  EXPECT_EQ(g_current_row, 0);
}

TEST_F(Playlist, RemoveCellDeletesTheSelectedRowAndTheCurrentRowFollows) {
  struct Case {
    const char* name;
    int selected;       // 0: no selection
    int current_after;  // g_current_row after the removal, from row 3 of 5
    int rows_after;
  };
  // From current row 3 of 5: removing a row above moves the current row up one, removing the
  // current row itself also gives 2, a row below leaves it, and no selection removes nothing.
  const Case cases[] = {
      {"above the current row", 1, 2, 4},
      {"the current row itself", 3, 2, 4},
      {"below the current row", 5, 3, 4},
      {"no selection", 0, 3, 5},
  };
  for (int i = 1; i <= 5; ++i) test::make_song(music_folder() / ("s" + std::to_string(i) + ".ogg"));
  MainWindow& m = start();
  wait_for_scan();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is refilled to five rows before each case; the appended rows carry only a path
    // text.
    while (m.超级列表框EX1->row_count() < 5) {
      const int row = m.超级列表框EX1->append_row();
      m.超级列表框EX1->set_cell_text(row, 2, "again");
    }
    g_current_row = 3;
    g_current_path = "playing";
    m.超级列表框EX1->set_selected_row(c.selected);
    // The clicked row does not matter: the selected one goes.
    m.超级列表框EX1->cell_clicked.raise(4, 8);
    EXPECT_EQ(m.超级列表框EX1->row_count(), c.rows_after);
    EXPECT_EQ(g_current_row, c.current_after);
    // Removal moves the current row number but never touches the current path.
    EXPECT_EQ(g_current_path, "playing");
  }
  // The current row at the top removed: none before it.
  g_current_row = 1;
  m.超级列表框EX1->set_selected_row(1);
  m.超级列表框EX1->cell_clicked.raise(1, 8);
  // With nothing above it, the current row becomes 0.
  EXPECT_EQ(g_current_row, 0);
}

// The hint thread's pause, given to the test: each release lets one pause end.
class HintGate {
 public:
  // Blocks until a release is pending or a stop is requested; each true return consumes one
  // release.
  bool wait(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, stop, [&] { return released_ > 0; });
    // A stop wins even when a release is pending, so the hint thread ends rather than going on.
    if (stop.stop_requested()) return false;
    --released_;
    return true;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      ++released_;
    }
    // Notified after the lock is dropped, so the woken waiter need not wait for it.
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  int released_ = 0;
};

TEST_F(Playlist, HintLabelAlternatesAfterEachPause) {
  // The hint thread may wait on it once more as the test ends.
  static HintGate gate;
  // Each pause of the hint thread now lasts until the test releases the gate once.
  const ScopedSeam wait(hint_wait_seam, [](std::stop_token stop) { return gate.wait(stop); });
  MainWindow& m = start();
  // The first caption differs from the later "…添加到列表" one, so it cannot pass for a step of the
  // cycle.
  EXPECT_EQ(m.标签EX8->caption(), "将歌曲拖入窗口即可添加");
  for (const char* expected : {"按住鼠标右键在窗口滑动可以切歌", "将歌曲拖入窗口即可添加到列表",
                               "按住鼠标右键在窗口滑动可以切歌", "将歌曲拖入窗口即可添加到列表"}) {
    // One release lets one pause end, and the caption must take the next text before another
    // release.
    gate.release();
    EXPECT_TRUE(test::process_events_until([&] { return m.标签EX8->caption() == expected; }))
        << expected;
  }
  // The shut-down ends the thread inside its pause.
  close_main_window();
  // The thread has been joined by the shut-down, so it is no longer joinable.
  EXPECT_FALSE(g_hint_thread.joinable());
}

}  // namespace
}  // namespace tavu
