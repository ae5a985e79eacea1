// A program's end while a background picture is being decoded: the decode uses Qt's image
// plug-in loader, which the process's usual end destroys, so the program ends without tearing
// down what the decode uses, with its own status. With no decode at work it ends as usual, static
// destructors and at-exit handlers included (the sanitizers' leak check among them).
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tavu::ui {
namespace {

struct Ended {
  int status = 0;
  std::string output;
};

// Runs the program with `stage` and collects what it writes to its standard output.
Ended run_program(const char* stage) {
  Ended ended;
  int out[2];
  if (::pipe(out) != 0) return ended;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = TAVU_PICTURE_EXIT_PROGRAM;
  char* argv[] = {program.data(), const_cast<char*>(stage), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  char buffer[256];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
    ended.output.append(buffer, got);
  ::close(out[0]);
  if (spawned != 0 || ::waitpid(child, &ended.status, 0) != child) ended.status = -1;
  return ended;
}

TEST(PictureExit, TheProgramEndsWithItsStatusAndTearsDownOnlyWhenNoDecodeIsAtWork) {
  const struct {
    const char* stage;
    const char* output;
  } cases[] = {
      {"decoding", ""},
      {"decoded", "torn down\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    const Ended ended = run_program(c.stage);
    ASSERT_TRUE(WIFEXITED(ended.status)) << "ended by signal " << WTERMSIG(ended.status);
    EXPECT_EQ(WEXITSTATUS(ended.status), 0);
    EXPECT_EQ(ended.output, c.output);
  }
}

}  // namespace
}  // namespace tavu::ui
