// Closing the player: the fade-out's passes and their pace, the worker threads ended at once, and
// the real program ended by SIGTERM or SIGINT like a closed window (having loaded, up to then,
// none of the libraries that wait for the first song).
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/clock.h"
#include "player/playlist/playlist.h"
#include "player/state.h"
#include "tests/player/player_session.h"
#include "tests/support/audio_tap.h"
#include "tests/support/held_gate.h"
#include "tests/support/hostile_files.h"
#include "tests/support/read_cost.h"

namespace tavu {
namespace {

// The scan pauses 10 ms after each song: `count` songs keep it busy for count × 10 ms at least,
// however fast the machine. One song made, the rest hard links to it.
constexpr int kScanPauseMs = 10;
void make_songs(const std::filesystem::path& folder, int count) {
  test::make_song(folder / "s0.ogg");
  for (int i = 1; i < count; ++i) {
    std::filesystem::create_hard_link(folder / "s0.ogg",
                                      folder / ("s" + std::to_string(i) + ".ogg"));
  }
}

class ShutDown : public test::PlayerSession {
 protected:
  // Closes the main window while recording each volume the fade passes through; the time it took.
  qint64 close_recording_volumes() {
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [this] {
      if (volumes_.empty() || volumes_.back() != g_volume_wanted)
        volumes_.push_back(g_volume_wanted);
    });
    watch.start(0);
    QElapsedTimer took;
    took.start();
    close_main_window();
    return took.elapsed();
  }
  std::vector<int> volumes_;
};

TEST_F(ShutDown, FadesOutOneStepEvery10MsWhilePlaying) {
  test::make_song(music_folder() / "song.ogg", {}, 10);
  MainWindow& m = start();
  wait_for_scan();
  m.超级列表框EX1->item_double_clicked.raise(1, 1);
  test::wait_for_song_open();
  ASSERT_EQ(g_play_state, "播放");
  const qint64 took = close_recording_volumes();
  std::vector<int> expected;
  for (int v = 49; v >= 0; --v) expected.push_back(v);
  EXPECT_EQ(volumes_, expected);
  EXPECT_GE(took, 500);
  EXPECT_EQ(g_play_state, "停止");
  EXPECT_EQ(audio::live_streams(), 0u);
  EXPECT_FALSE(g_hint_thread.joinable());
  EXPECT_FALSE(std::filesystem::exists(program_folder() / "user.dll"));
}

TEST_F(ShutDown, WithTheVolumeAtZeroOnePass) {
  MainWindow& m = start();
  wait_for_scan();
  m.滑块条EX2->set_position(0);
  m.滑块条EX2->position_changed.raise();
  // The tick count, which the fade's waits count on, moves a millisecond each time the events are
  // dispatched.
  static std::atomic<std::uint32_t> now;
  now = 1'000'000;
  const ScopedSeam ticks(clock_ticks_seam, [] { return now.load(); });
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [] { ++now; });
  tick.start(0);
  close_recording_volumes();
  EXPECT_EQ(volumes_, std::vector<int>{0});
  // One wait of a little over 10 ms: not two, nor the fifty of a fade from 50.
  EXPECT_GT(now - 1'000'000u, 10u);
  EXPECT_LE(now - 1'000'000u, 2 * 10u);
}

// Continuous play over songs far shorter than the fade: the fade's waits run the song advance,
// whose every start would set the volume back to the slider's level. Each dispatch during the close
// moves the clock, the song and the progress timer on by 10 ms: the fade goes straight down to 0
// and no song starts once the close has begun. Without that the fade would never end; the test
// then turns continuous play off after a while so that it fails rather than hangs.
TEST_F(ShutDown, ContinuousPlayOverShortSongsDoesNotHoldTheClose) {
  test::make_song(music_folder() / "s0.ogg", {}, 0.25);
  for (int i = 1; i < 20; ++i) {
    std::filesystem::create_hard_link(music_folder() / "s0.ogg",
                                      music_folder() / ("s" + std::to_string(i) + ".ogg"));
  }
  const ScopedSeam device(audio::device_opener_seam, audio::device_stand_in(true));
  MainWindow& m = start();
  wait_for_scan();
  g_repeat = true;
  m.超级列表框EX1->item_double_clicked.raise(1, 1);
  test::wait_for_song_open();
  ASSERT_EQ(g_play_state, "播放");

  static std::atomic<std::uint32_t> now;
  now = 1'000'000;
  const ScopedSeam ticks(clock_ticks_seam, [] { return now.load(); });
  constexpr int kFramesPerStep = 441;
  constexpr int kGiveUpSteps = 5000;
  std::vector<StreamHandle> streams = {g_stream};
  int steps = 0;
  QTimer step;
  QObject::connect(&step, &QTimer::timeout, [&] {
    now += 10;
    std::vector<std::int16_t> mixed(2 * kFramesPerStep);
    audio::pull_mixed(mixed.data(), kFramesPerStep);
    if (MainWindow* shown = main_window()) shown->时钟3->tick.raise();
    if (g_stream != streams.back()) streams.push_back(g_stream);
    if (++steps == kGiveUpSteps) g_repeat = false;
  });
  step.start(0);
  close_recording_volumes();

  std::vector<int> expected;
  for (int v = 49; v >= 0; --v) expected.push_back(v);
  EXPECT_EQ(volumes_, expected);
  EXPECT_EQ(streams.size(), 1u) << "songs started during the close";
  EXPECT_LT(steps, kGiveUpSteps) << "the fade ended only once continuous play was turned off";
  EXPECT_FALSE(std::filesystem::exists(program_folder() / "user.dll"));
}

TEST_F(ShutDown, ClosingMidScanDoesNotWaitForTheScan) {
  constexpr int kSongs = 3000;
  make_songs(music_folder(), kSongs);
  MainWindow& m = start();
  ASSERT_TRUE(test::process_events_until([&] { return m.超级列表框EX1->row_count() >= 3; }));
  QElapsedTimer took;
  took.start();
  close_main_window();
  // The fade's 0.5 s and little more, far less than what is left of the scan.
  EXPECT_LT(took.elapsed(), kSongs * kScanPauseMs / 2);
  EXPECT_FALSE(g_scan_thread.joinable());
}

// The scan's reading of a song held as a read of a stalled network share holds it: the system
// gives the thread no way out until the read returns.
std::atomic<int> g_scan_reads_held{0};
std::atomic<int> g_scan_reads_returned{0};
test::HeldGate g_scan_read_gate;

TEST_F(ShutDown, AScanStuckInAReadDoesNotHoldTheClose) {
  make_songs(music_folder(), 3);
  g_scan_read_gate.rearm();
  g_scan_reads_held = 0;
  g_scan_reads_returned = 0;
  const ScopedSeam reader(scan_reader_seam, [](const std::string&) {
    ++g_scan_reads_held;
    g_scan_read_gate.pass();
    ++g_scan_reads_returned;
    return SongInfo{};
  });
  start();
  ASSERT_TRUE(test::process_events_until([] { return g_scan_reads_held > 0; }));
  close_main_window();
  EXPECT_FALSE(g_scan_read_gate.timed_out()) << "the close waited for the read";
  EXPECT_FALSE(g_scan_thread.joinable());
  EXPECT_FALSE(std::filesystem::exists(program_folder() / "user.dll"));
  // Let go, the scan ends by itself (its reader is this test's until then).
  g_scan_read_gate.hold(false);
  EXPECT_TRUE(test::process_events_until([] { return g_scan_reads_returned > 0; }));
  EXPECT_EQ(g_scan_reads_held, 1) << "a stopped scan read on";
}

// A folder of songs whose every reading spends the whole budget of a file in a million small reads
// (FLAC comment blocks stating billions of empty comments): the stop reaches into the reading at
// hand, which takes in next to nothing more once the window is closed, where a reading left to
// finish would take in megabytes.
TEST_F(ShutDown, ClosingMidScanStopsTheReadingAtHand) {
  const std::filesystem::path first = music_folder() / "s0.flac";
  ASSERT_TRUE(test::write_sparse_file(first.string(), test::flac_comment_count_blocks(8)));
  for (int i = 1; i < 20; ++i) {
    std::filesystem::create_hard_link(first, music_folder() / ("s" + std::to_string(i) + ".flac"));
  }
  MainWindow& m = start();
  // One song read whole, and the next one's reading under way (a few of its megabytes).
  ASSERT_TRUE(test::process_events_until([&] { return m.超级列表框EX1->row_count() >= 1; }));
  const long long at_first_row = test::bytes_read_so_far();
  ASSERT_TRUE(test::process_events_until(
      [&] { return test::bytes_read_so_far() - at_first_row > 64 * 1024; }));
  long long read_at_stop = 0;
  std::stop_callback on_stop(g_scan_thread.get_stop_token(),
                             [&] { read_at_stop = test::bytes_read_so_far(); });
  close_main_window();
  ASSERT_GT(read_at_stop, 0);
  EXPECT_LT(test::bytes_read_so_far() - read_at_stop, 256 * 1024);
  EXPECT_FALSE(g_scan_thread.joinable());
}

// The real program, ended by a signal once its start-up has run.
class ProgramEnd : public testing::TestWithParam<int> {};

// The mapped files of process `pid` whose path holds `name`, one per line.
std::string mapped_files(pid_t pid, const std::string& name) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string found;
  for (std::string line; std::getline(maps, line);) {
    if (line.find(name) != std::string::npos) found += line.substr(line.find('/')) + "\n";
  }
  return found;
}

TEST_P(ProgramEnd, SignalRunsTheNormalShutDownAndExitsZero) {
  test::TempDir home;
  std::filesystem::create_directories(home.path() / "Music");
  constexpr int kSongs = 3000;
  make_songs(home.path() / "Music", kSongs);
  const std::filesystem::path exe = TAVU_PLAYER_EXE;
  const std::filesystem::path user_dll = exe.parent_path() / "user.dll";
  std::filesystem::remove(user_dll);

  // The program's environment: this one with a home of its own, no display and no sound device.
  std::vector<std::string> environment = {"HOME=" + home.path().string(),
                                          "QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy"};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "HOME" && name != "QT_QPA_PLATFORM" && name != "SDL_AUDIODRIVER" &&
        name != "APPDATA" && name != "USERPROFILE" && name != "XDG_CONFIG_HOME") {
      environment.push_back(entry);
    }
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = exe.string();
  char* argv[] = {program.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  // "user.dll" is written by the start-up, after the signals are taken over.
  QElapsedTimer waited;
  waited.start();
  while (!std::filesystem::exists(user_dll) && waited.elapsed() < 20000) QThread::msleep(10);
  EXPECT_TRUE(std::filesystem::exists(user_dll));
  QThread::msleep(200);  // mid-scan
  // Nothing has played: FFmpeg, SDL2 and libcurl are not loaded, so the window showed without them.
  for (const char* waits : {"tavu-deferred", "libavformat", "libSDL2", "libcurl"}) {
    EXPECT_EQ(mapped_files(child, waits), "");
  }
  ASSERT_EQ(kill(child, GetParam()), 0);

  int status = 0;
  waited.restart();
  pid_t ended = 0;
  // Ended mid-scan: it does not wait for the rest of the scan.
  const int limit_ms = kSongs * kScanPauseMs / 2;
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 && waited.elapsed() < limit_ms) {
    QThread::msleep(10);
  }
  if (ended == 0) kill(child, SIGKILL), waitpid(child, &status, 0);
  EXPECT_EQ(ended, child) << "still running after " << limit_ms << " ms";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(user_dll));
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramEnd, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

}  // namespace
}  // namespace tavu
