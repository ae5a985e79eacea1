// Start-up and shut-down of the main window: the deployed file, the audio library's files, the
// mixer, the playlist's columns and sliders, and the worker threads ended with the window.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/runtime/clock.h"
#include "platform/runtime/files.h"
#include "platform/ui/image_group.h"
#include "player/lyrics/lyric_sync.h"
#include "player/startup/deployed_files.h"
#include "player/state.h"
#include "tests/player/player_session.h"
#include "tests/support/audio_tap.h"

namespace tavu {
namespace {

using Startup = test::PlayerSession;

ByteSet file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteSet(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Startup, DeploysOnlyUserDllAndRemovesOnlyThatAtShutDown) {
  // A user's file named like one of the audio library's must survive a run.
  const std::filesystem::path users_own = program_folder() / "bass.dll";
  std::ofstream(users_own) << "not ours";
  const std::filesystem::path user_dll = program_folder() / "user.dll";

  start();
  const ByteSet deployed = file_bytes(user_dll);
  EXPECT_EQ(deployed.size(), 54u);
  // "[记忆音量]\r\n大小=\r\n[频谱设置]\r\n颜色=16776960\r\n密度=2\r\n" as GBK bytes.
  EXPECT_EQ(deployed, user_file_bytes());
  EXPECT_EQ(std::string(deployed.begin(), deployed.begin() + 12),
            "[\xBC\xC7\xD2\xE4\xD2\xF4\xC1\xBF]\r\n");
  EXPECT_EQ(std::string(deployed.end() - 8, deployed.end()), "\xC3\xDC\xB6\xC8=2\r\n");
  for (const char* name : kAudioLibraryFiles) {
    if (std::string(name) == "bass.dll") continue;
    EXPECT_FALSE(std::filesystem::exists(program_folder() / name)) << name;
  }

  close_main_window();
  EXPECT_FALSE(std::filesystem::exists(user_dll));
  EXPECT_EQ(file_bytes(users_own), to_bytes("not ours"));
}

TEST_F(Startup, RemovesOnlyTheUserDllItWroteOrAKilledRunLeft) {
  const std::filesystem::path user_dll = program_folder() / "user.dll";
  const ByteSet mine = to_bytes("[mine]\r\n");
  // Puts a new file of `bytes` in the place of user.dll, as another program would.
  const auto put = [&](const ByteSet& bytes) {
    const std::filesystem::path other = program_folder() / "other";
    std::ofstream(other, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::filesystem::rename(other, user_dll);
  };
  const struct {
    const char* name;
    std::optional<ByteSet> before;     // user.dll at the start
    std::optional<ByteSet> meanwhile;  // put in its place while the player runs
    bool deployed;
    std::optional<ByteSet> after;  // user.dll once the player has closed
  } cases[] = {
      {"none", {}, {}, true, {}},
      {"a killed run's", user_file_bytes(), {}, true, {}},
      {"the user's own", mine, {}, false, mine},
      {"the user's, put in its place", {}, mine, true, mine},
      {"another of its bytes, put in its place", {}, user_file_bytes(), true, user_file_bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) put(*c.before);
    start();
    EXPECT_EQ(g_user_file_deployed, c.deployed);
    EXPECT_EQ(file_bytes(user_dll), c.before.value_or(user_file_bytes()));
    if (c.meanwhile) put(*c.meanwhile);
    close_main_window();
    EXPECT_EQ(std::filesystem::exists(user_dll), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(file_bytes(user_dll), *c.after);
    }
    std::filesystem::remove(user_dll);
  }
}

TEST_F(Startup, AnUnwritableProgramFolderChangesNothingElse) {
  // A "user.dll" the run could not write (a folder stands in its way) is not removed either.
  std::filesystem::create_directory(program_folder() / "user.dll");
  MainWindow& m = start();
  EXPECT_FALSE(g_user_file_deployed);
  EXPECT_EQ(m.超级列表框EX1->column_count(), 8);
  close_main_window();
  EXPECT_TRUE(std::filesystem::is_directory(program_folder() / "user.dll"));
}

TEST_F(Startup, PreparesTheWindowAndLeavesTheSoundToTheFirstSong) {
  MainWindow& m = start();
  EXPECT_TRUE(m.window->isVisible());
  EXPECT_EQ(g_length_text, "00:00");

  struct Column {
    const char* title;
    int width;
    ui::ColumnKind kind;
  };
  const Column columns[] = {{"音乐", 30, ui::ColumnKind::picture},
                            {"文件", 200, ui::ColumnKind::text},
                            {"歌曲名", 100, ui::ColumnKind::text},
                            {"艺术家", 100, ui::ColumnKind::text},
                            {"专辑", 100, ui::ColumnKind::text},
                            {"长度", 50, ui::ColumnKind::text},
                            {"播放", 30, ui::ColumnKind::clickable_picture},
                            {"移除", 30, ui::ColumnKind::clickable_picture}};
  ASSERT_EQ(m.超级列表框EX1->column_count(), 8);
  for (int c = 1; c <= 8; ++c) {
    EXPECT_EQ(m.超级列表框EX1->column_title(c), columns[c - 1].title);
    EXPECT_EQ(m.超级列表框EX1->column_width(c), columns[c - 1].width);
    EXPECT_EQ(m.超级列表框EX1->column_kind(c), columns[c - 1].kind);
  }
  for (std::uint32_t icon : g_row_icons) EXPECT_NE(icon, 0u);

  EXPECT_EQ(g_volume_wanted, 50);
  EXPECT_EQ(m.滑块条EX2->position(), 50);
  EXPECT_EQ(m.滑块条EX2->second_position(), 50);
  EXPECT_EQ(m.滑块条EX2->third_position(), 100);
  EXPECT_EQ(m.滑块条EX1->second_position(), 0);
  EXPECT_TRUE(g_hint_thread.joinable());
  wait_for_scan();
  EXPECT_EQ(g_current_row, 0);  // an empty music folder
  EXPECT_EQ(m.超级列表框EX1->row_count(), 0);
  // Neither the sound device nor the speakers' volume is touched while nothing plays.
  EXPECT_FALSE(g_audio_output_started);
  EXPECT_TRUE(mixer_->calls.empty());
}

TEST_F(Startup, TheFirstSongStartsTheSoundAndRaisesTheSpeakersOnce) {
  test::make_song(music_folder() / "a.ogg");
  test::make_song(music_folder() / "b.ogg");
  MainWindow& m = start();
  wait_for_scan();
  m.超级列表框EX1->item_double_clicked.raise(1, 1);
  test::wait_for_song_open();
  EXPECT_TRUE(g_audio_output_started);
  EXPECT_EQ(g_play_state, "播放");
  // The speakers' line at its largest volume on both sides.
  const std::vector<std::string> raised{"select 4", "maximum", "maximum", "set 87 87"};
  EXPECT_EQ(mixer_->calls, raised);
  m.超级列表框EX1->item_double_clicked.raise(2, 1);
  test::wait_for_song_open();
  EXPECT_EQ(mixer_->calls, raised);
}

TEST_F(Startup, ClosingMidScanEndsBothThreads) {
  // Enough songs that the scan (10 ms after each) is still listing when the window closes.
  for (int i = 0; i < 300; ++i)
    test::make_song(music_folder() / ("song" + std::to_string(i) + ".ogg"));
  MainWindow& m = start();
  ASSERT_TRUE(test::process_events_until([&] { return m.超级列表框EX1->row_count() >= 3; }));
  close_main_window();
  EXPECT_FALSE(g_scan_thread.joinable());
  EXPECT_FALSE(g_hint_thread.joinable());
  EXPECT_EQ(audio::live_streams(), 0u);
}

// The tick count of the test below; the audio output's thread reads it too.
std::atomic<std::uint32_t> g_ticks;

TEST_F(Startup, TheFirstSongsLyricClockStartsOnceTheSoundHasStarted) {
  test::make_song(music_folder() / "a.ogg");
  std::ofstream(music_folder() / "a.lrc") << "[00:01.00]第一行\r\n";
  MainWindow& m = start();
  wait_for_scan();
  // Starting the audio output takes 300 ms here: the clock moves on once the speakers' volume,
  // its last step, has been raised.
  g_ticks = 5000;
  mixer_->on_set_volume = [] { g_ticks = 5300; };
  const ScopedSeam ticks(clock_ticks_seam, [] { return g_ticks.load(); });
  m.超级列表框EX1->item_double_clicked.raise(1, 1);
  test::wait_for_song_open();
  EXPECT_EQ(g_clock_start, 5300u);
  g_ticks = 6299;
  sync_lyrics();
  EXPECT_EQ(m.标签EX6->caption(), "------开始------");
  g_ticks = 6300;
  sync_lyrics();
  EXPECT_EQ(m.标签EX6->caption(), "第一行");
}

TEST_F(Startup, TheRowPicturesGoIntoTheImageGroupMadeAtProgramStart) {
  const ui::ImageGroup* made = g_image_group.get();  // by init_globals, before the window loads
  ASSERT_NE(made, nullptr);
  start();
  EXPECT_EQ(g_image_group.get(), made);
  EXPECT_EQ(g_image_group->count(), 5);
}

}  // namespace
}  // namespace tavu
