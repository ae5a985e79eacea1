// The real program and the quit signals: each closes the program as closing its window does, also
// while a lyric download is under way (it is abandoned) or a slow background picture is being
// decoded; a second SIGTERM or SIGINT ends the program at once, as the system would have without
// the first, while the first one's shut-down has yet to end, and a SIGHUP never does. SIGPIPE
// never ends it, nor a SIGHUP it was started to ignore. The X server's loss ends it too, with
// its file removed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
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

// An X server of the test's own (Xvfb) on a display number it picks; ended with the test.
class PrivateXServer {
 public:
  PrivateXServer() = default;
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  ~PrivateXServer() { end(); }

  // Starts it and waits until it takes connections: its display (":N"), or "" when Xvfb is not
  // installed.
  std::string start() {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return "";
    // Only the end it writes its display number to goes to it.
    const int written_end = fcntl(ready[1], F_DUPFD, 3);
    close(ready[1]);
    std::string fd = std::to_string(written_end);
    const char* args[] = {"Xvfb",    "-displayfd", fd.c_str(),   "-nolisten", "tcp",
                          "-screen", "0",          "640x480x24", nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned =
        posix_spawnp(&pid_, "Xvfb", &quiet, nullptr, const_cast<char* const*>(args), environ);
    posix_spawn_file_actions_destroy(&quiet);
    close(written_end);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c = 0;
    while (spawned == 0 && poll(&wait, 1, 60'000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    close(ready[0]);
    if (spawned != 0) pid_ = 0;
    return number.empty() ? "" : ":" + number;
  }

  // Ends it, as a server that goes away: its clients lose their connections.
  void end() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};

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
  // device and `more` variables (which win over those): none of the user's folders or settings
  // reach it. Returns once it has taken the signals over (its start-up, which comes after, writes
  // "user.dll").
  void start(const std::vector<std::string>& more = {}) {
    std::vector<std::string> variables = more;
    variables.insert(variables.end(), {"HOME=" + home_.path().string(), "QT_QPA_PLATFORM=offscreen",
                                       "SDL_AUDIODRIVER=dummy"});
    for (char** variable = environ; *variable != nullptr; ++variable) {
      variables.push_back(*variable);
    }
    // The first of each name counts; the user's own folders are left out.
    std::set<std::string> named = {"APPDATA", "USERPROFILE", "XDG_CONFIG_HOME"};
    std::vector<char*> envp;
    for (std::string& entry : variables) {
      if (named.insert(entry.substr(0, entry.find('='))).second) envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program = TAVU_PLAYER_EXE;
    char* argv[] = {program.data(), nullptr};
    std::filesystem::remove(user_dll_);
    ASSERT_EQ(posix_spawn(&child_, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    ASSERT_TRUE(within(60s, [&] { return std::filesystem::exists(user_dll_); }));
  }

  // Stops the program: signals sent now wait until it goes on.
  void stop() {
    int status = 0;
    ASSERT_EQ(kill(child_, SIGSTOP), 0);
    ASSERT_EQ(waitpid(child_, &status, WUNTRACED), child_);
    ASSERT_TRUE(WIFSTOPPED(status));
  }

  // Stops the program, sends it the signals `numbers`, which wait while it is stopped, and lets it
  // go on: they come in order of their numbers, however busy the machine.
  void send_while_stopped(std::initializer_list<int> numbers) {
    ASSERT_NO_FATAL_FAILURE(stop());
    for (int number : numbers) ASSERT_EQ(kill(child_, number), 0);
    ASSERT_EQ(kill(child_, SIGCONT), 0);
  }

  // Stops the program and sends it `first` on its main thread, the UI thread, and `second` on the
  // process, then lets it go on. The two wait apart, so both come even when they are the same
  // signal, and both as it goes on: the UI thread takes `first` (and `second`, unless another
  // thread does) before it runs on, so before it can read the pipe a handler wrote to and begin
  // closing.
  void send_two_while_stopped(int first, int second) {
    ASSERT_NO_FATAL_FAILURE(stop());
    ASSERT_EQ(syscall(SYS_tgkill, child_, child_, first), 0);
    ASSERT_EQ(kill(child_, second), 0);
    ASSERT_EQ(kill(child_, SIGCONT), 0);
  }

  // Whether the program ignores signal `number`, by the kernel's account of it.
  bool ignores(int number) {
    std::ifstream status("/proc/" + std::to_string(child_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("SigIgn:")) {
        return (std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1;
      }
    }
    ADD_FAILURE() << "no SigIgn line";
    return false;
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

// ThreadSanitizer runs a program's handler at a point of its own choosing and keeps one signal of
// each number that a thread has yet to handle, so there two alike may come as one.
#if defined(__SANITIZE_THREAD__)
constexpr bool kAlikeSignalsMayMerge = true;
#else
constexpr bool kAlikeSignalsMayMerge = false;
#endif

// Closing a terminal sends SIGHUP twice, a session's end SIGTERM and then SIGHUP: a SIGHUP never
// ends the program at once, whatever came before it, and a SIGTERM or SIGINT after one is the
// first of its kind. Only a second SIGTERM or SIGINT ends it by that signal.
TEST_F(QuitSignalProgram, OnlyASecondSigtermOrSigintEndsTheProgramAtOnce) {
  const struct {
    int first;
    int second;
    bool at_once;
  } cases[] = {
      {SIGHUP, SIGHUP, false},  {SIGTERM, SIGHUP, false}, {SIGINT, SIGHUP, false},
      {SIGHUP, SIGTERM, false}, {SIGHUP, SIGINT, false},  {SIGTERM, SIGTERM, true},
      {SIGINT, SIGINT, true},   {SIGTERM, SIGINT, true},
  };
  for (const auto& c : cases) {
    if (c.at_once && c.first == c.second && kAlikeSignalsMayMerge) continue;
    SCOPED_TRACE(std::string(strsignal(c.first)) + " then " + strsignal(c.second));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(send_two_while_stopped(c.first, c.second));
    if (!c.at_once) {
      expect_closed();
      continue;
    }
    const int status = end_status();
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_TRUE(WTERMSIG(status) == c.first || WTERMSIG(status) == c.second) << WTERMSIG(status);
  }
}

// The X server goes away: Qt ends the program with exit status 1 from inside its event loop, and
// the program's file goes with it, but not a user's file put in its place meanwhile. No fade runs
// there, the display being gone.
TEST_F(QuitSignalProgram, TheDisplaysLossEndsTheProgramAndRemovesOnlyItsOwnFile) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "a user's file in its place" : "its own file");
    PrivateXServer x_server;
    const std::string display = x_server.start();
    if (display.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh has it)";
    ASSERT_NO_FATAL_FAILURE(start({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display}));
    const std::filesystem::path users = user_dll_.parent_path() / "user.dll.users";
    if (replaced) {
      std::ofstream(users) << "[mine]";
      std::filesystem::rename(users, user_dll_);
    }
    x_server.end();
    const int status = end_status();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(std::filesystem::exists(user_dll_), replaced);
  }
}

// Started as `nohup` starts it, with SIGHUP ignored: it stays ignored, so the terminal's close
// does not end the program; SIGTERM still closes it.
TEST_F(QuitSignalProgram, ASighupIgnoredAtStartStaysIgnored) {
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &previous), 0);
  start();
  ASSERT_EQ(sigaction(SIGHUP, &previous, nullptr), 0);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(ignores(SIGHUP));
  EXPECT_FALSE(ignores(SIGTERM));
  ASSERT_NO_FATAL_FAILURE(send_while_stopped({SIGHUP, SIGTERM}));
  expect_closed();
}

}  // namespace
}  // namespace tavu
