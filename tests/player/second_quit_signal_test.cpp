// The real program asked twice to quit: the second SIGINT or SIGTERM ends it at once, as the
// system would have without the first, while the first one's shut-down has yet to end.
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

#include "tests/support/temp_file.h"

namespace tavu {
namespace {

// This process's environment with a home of its own, no display and no sound device: none of
// the user's folders or settings reach the program.
std::vector<std::string> program_environment(const std::filesystem::path& home) {
  const std::set<std::string> replaced = {"HOME",    "QT_QPA_PLATFORM", "SDL_AUDIODRIVER",
                                          "APPDATA", "USERPROFILE",     "XDG_CONFIG_HOME"};
  std::vector<std::string> variables = {"HOME=" + home.string(), "QT_QPA_PLATFORM=offscreen",
                                        "SDL_AUDIODRIVER=dummy"};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    if (!replaced.contains(entry.substr(0, entry.find('=')))) variables.push_back(entry);
  }
  return variables;
}

// Polls `done` every 10 ms for up to a minute: whether it came true.
template <typename Done>
bool within_a_minute(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(SecondQuitSignal, EndsTheProgramByThatSignal) {
  test::TempDir home;
  const std::filesystem::path exe = TAVU_PLAYER_EXE;
  const std::filesystem::path user_dll = exe.parent_path() / "user.dll";
  std::filesystem::remove(user_dll);
  std::vector<std::string> environment = program_environment(home.path());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = exe.string();
  char* argv[] = {program.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  // "user.dll" is written by the start-up, after the signals are taken over.
  EXPECT_TRUE(within_a_minute([&] { return std::filesystem::exists(user_dll); }));
  // Both signals wait while the program is stopped, so the second one comes before the first
  // one's shut-down can have ended, however busy the machine.
  int status = 0;
  ASSERT_EQ(kill(child, SIGSTOP), 0);
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  ASSERT_EQ(kill(child, SIGINT), 0);
  ASSERT_EQ(kill(child, SIGTERM), 0);
  ASSERT_EQ(kill(child, SIGCONT), 0);

  pid_t ended = 0;
  EXPECT_TRUE(within_a_minute([&] { return (ended = waitpid(child, &status, WNOHANG)) != 0; }));
  if (ended == 0) kill(child, SIGKILL), waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_TRUE(WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGTERM) << WTERMSIG(status);
  std::filesystem::remove(user_dll);  // the shut-down that would have removed it did not run
}

}  // namespace
}  // namespace tavu
