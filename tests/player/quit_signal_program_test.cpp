// The real program and the quit signals: one that comes during a lyric download abandons it and
// the program closes as usual; a second one ends the program at once, as the system would have
// without the first, while the first one's shut-down has yet to end.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/player/player_session.h"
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
  const int status = end_status();
  // Well before the requests' own time limits (8 s each, 16 s in all without the bounds).
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, 10s);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(service.connections(), 1) << "no second search";
  EXPECT_FALSE(std::filesystem::exists(song.parent_path() / "song.lrc"));
  EXPECT_FALSE(std::filesystem::exists(user_dll_));
}

TEST_F(QuitSignalProgram, ASecondOneEndsTheProgramByThatSignal) {
  ASSERT_NO_FATAL_FAILURE(start());
  // Both signals wait while the program is stopped, so the second one comes before the first
  // one's shut-down can have ended, however busy the machine.
  int status = 0;
  ASSERT_EQ(kill(child_, SIGSTOP), 0);
  ASSERT_EQ(waitpid(child_, &status, WUNTRACED), child_);
  ASSERT_TRUE(WIFSTOPPED(status));
  ASSERT_EQ(kill(child_, SIGINT), 0);
  ASSERT_EQ(kill(child_, SIGTERM), 0);
  ASSERT_EQ(kill(child_, SIGCONT), 0);
  status = end_status();
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_TRUE(WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGTERM) << WTERMSIG(status);
}

}  // namespace
}  // namespace tavu
