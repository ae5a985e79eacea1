// The real program and the quit signals: each closes the program as closing its window does, also
// while a lyric download is under way (it is abandoned) or a slow background picture is being
// decoded; a second one ends the program at once, as the system would have without the first,
// while the first one's shut-down has yet to end. SIGPIPE never ends it.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/player/player_session.h"
#include "tests/player/slow_picture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

using namespace std::chrono_literals;

// Polls `done` every 10 ms for up to `limit`: whether it came true.
template <typename Done>
bool within(std::chrono::milliseconds limit, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class QuitSignalProgram : public testing::Test {
 protected:
  void TearDown() override {
    if (child_ > 0 && waitpid(child_, nullptr, WNOHANG) == 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    std::filesystem::remove(user_dll_);  // left behind by a program that did not close
  }

  // Starts the program with this process's environment, a home of its own, no display, no sound
  // device and `more` variables: none of the user's folders or settings reach it. Returns once it
  // has taken the signals over (its start-up, which comes after, writes "user.dll").
  void start(const std::vector<std::string>& more = {}) {
    const std::set<std::string> replaced = {"HOME",    "QT_QPA_PLATFORM", "SDL_AUDIODRIVER",
                                            "APPDATA", "USERPROFILE",     "XDG_CONFIG_HOME"};
    std::vector<std::string> variables = {"HOME=" + home_.path().string(),
                                          "QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy"};
    variables.insert(variables.end(), more.begin(), more.end());
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry = *variable;
      if (!replaced.contains(entry.substr(0, entry.find('=')))) variables.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : variables) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = TAVU_PLAYER_EXE;
    char* argv[] = {program.data(), nullptr};
    std::filesystem::remove(user_dll_);
    ASSERT_EQ(posix_spawn(&child_, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    ASSERT_TRUE(within(60s, [&] { return std::filesystem::exists(user_dll_); }));
  }

  // Stops the program, sends it the signals `numbers`, which wait while it is stopped, and lets it
  // go on: they come in order of their numbers, however busy the machine.
  void send_while_stopped(std::initializer_list<int> numbers) {
    int status = 0;
    ASSERT_EQ(kill(child_, SIGSTOP), 0);
    ASSERT_EQ(waitpid(child_, &status, WUNTRACED), child_);
    ASSERT_TRUE(WIFSTOPPED(status));
    for (int number : numbers) ASSERT_EQ(kill(child_, number), 0);
    ASSERT_EQ(kill(child_, SIGCONT), 0);
  }

  // Expects the program to end as closing its window ends it: exit status 0, its file removed.
  void expect_closed() {
    const int status = end_status();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(user_dll_));
  }

  // The program's wait status once it has ended (killed after a minute).
  int end_status() {
    int status = 0;
    if (!within(60s, [&] { return waitpid(child_, &status, WNOHANG) == child_; })) {
      ADD_FAILURE() << "still running after a minute";
      kill(child_, SIGKILL);
      waitpid(child_, &status, 0);
    }
    child_ = 0;
    return status;
  }

  test::TempDir home_;
  const std::filesystem::path user_dll_ =
      std::filesystem::path(TAVU_PLAYER_EXE).parent_path() / "user.dll";
  pid_t child_ = 0;
};

TEST_F(QuitSignalProgram, OneDuringALyricDownloadAbandonsItAndClosesTheProgram) {
  const std::filesystem::path song = home_.path() / "Music" / "song.ogg";
  std::filesystem::create_directories(song.parent_path());
  test::make_song(song);
  test::SilentServer service;
  ASSERT_NO_FATAL_FAILURE(start({"TAVU_LYRICS_SEARCH_ROOT=" + service.root()}));
  // The lyric timer's first tick searches for the current song: the first listed one, when the
  // folder scan has listed it by then.
  if (service.connections(20s) == 0) GTEST_SKIP() << "no song was current at the first tick";
  const auto signalled = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(child_, SIGTERM), 0);
  expect_closed();
  // Well before the requests' own time limits (8 s each, 16 s in all without the bounds).
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, 10s);
  EXPECT_EQ(service.connections(), 1) << "no second search";
  EXPECT_FALSE(std::filesystem::exists(song.parent_path() / "song.lrc"));
}

TEST_F(QuitSignalProgram, EachClosesTheProgram) {
  for (int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(number));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(kill(child_, number), 0);
    expect_closed();
  }
}

// SIGPIPE comes first, and the program goes on to close on the SIGTERM that follows.
TEST_F(QuitSignalProgram, SigpipeIsIgnored) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(send_while_stopped({SIGPIPE, SIGTERM}));
  expect_closed();
}

// A 49-megapixel progressive JPEG of 2 MB whose decode takes minutes: the window does not wait
// for it, and the program closes while it is still being decoded.
TEST_F(QuitSignalProgram, OneDuringASlowBackgroundPictureClosesTheProgram) {
  const std::filesystem::path config = home_.path() / ".config" / "tavu_player" / "config.ini";
  std::filesystem::create_directories(config.parent_path());
  const std::string picture = home_.write("slow.jpg", test::slow_jpeg(7000, 20000));
  std::ofstream(config, std::ios::binary) << "[设置]\n背景图片=" << picture << "\n";
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_EQ(kill(child_, SIGTERM), 0);
  expect_closed();
}

TEST_F(QuitSignalProgram, ASecondOneEndsTheProgramByThatSignal) {
  ASSERT_NO_FATAL_FAILURE(start());
  // Both signals wait while the program is stopped, so the second one comes before the first
  // one's shut-down can have ended, however busy the machine.
  ASSERT_NO_FATAL_FAILURE(send_while_stopped({SIGINT, SIGTERM}));
  const int status = end_status();
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_TRUE(WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGTERM) << WTERMSIG(status);
}

}  // namespace
}  // namespace tavu
