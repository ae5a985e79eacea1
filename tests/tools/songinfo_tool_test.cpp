/*
 * Runs the songinfo command-line tool through a shell and checks its output, which holds one JSON
 * object per line for each file given. The tests cover the field values and the order of the
 * records, file names after "--", and exit status 2 for wrong arguments.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "tests/support/encoders.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

// status is the tool's exit code, or -1 when it could not be started or did not exit normally.
struct ToolRun {
  int status = -1;
  std::vector<nlohmann::json> lines;
};

// Runs the tool with `arguments` (shell words) in `folder`, or where the test runs.
ToolRun run_tool(const std::string& arguments, const std::string& folder = ".") {
  ToolRun run;
  std::string command = "cd " + test::shell_quote(folder) + " && " + TAVU_SONGINFO_TOOL + " " +
                        arguments + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string output;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    output.append(buffer.data(), n);
  int status = ::pclose(pipe);
  // A tool that was ended by a signal counts as -1, the same as one that never started.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(output);
  // Each output line must be one complete JSON value; a line that is not makes parse throw, and
  // the test fails.
  for (std::string line; std::getline(in, line);) run.lines.push_back(nlohmann::json::parse(line));
  return run;
}

TEST(SongInfoTool, PrintsOneRecordPerFileInOrder) {
  test::TempDir dir;
  std::string tagged = (dir.path() / "歌.mp3").string();
  ASSERT_TRUE(test::make_tone(tagged, 2, 44100, 1,
                              "-c:a libmp3lame -b:a 64k -metadata title=晴天 -metadata artist=周"));
  // This file is never created, yet the tool must still print a record for it.
  std::string missing = (dir.path() / "missing.flac").string();

  ToolRun run =
      run_tool("--no-pause " + test::shell_quote(tagged) + " " + test::shell_quote(missing));
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0]["path"], tagged);
  EXPECT_EQ(run.lines[0]["title"], "晴天");
  EXPECT_EQ(run.lines[0]["artist"], "周");
  // The tone is made 2 seconds long and is shown as minutes:seconds.
  EXPECT_EQ(run.lines[0]["duration"], "00:02");
  EXPECT_EQ(run.lines[0]["picture_bytes"], 0);
  EXPECT_EQ(run.lines[0].size(), 24u);  // path, 21 texts, picture size and head

  EXPECT_EQ(run.lines[1]["path"], missing);  // a missing file still prints its empty record
  EXPECT_EQ(run.lines[1]["title"], "");
  EXPECT_EQ(run.lines[1]["duration"], "");
}

TEST(SongInfoTool, DoubleDashEndsTheOptions) {
  test::TempDir dir;
  ASSERT_TRUE(test::encode_tone((dir.path() / "-x.flac").string(), 1, 44100, 1,
                                "flac -s -f --tag=TITLE=dash"));
  // Run where the file lies, so its name is given as it stands, starting with "-".
  ToolRun run = run_tool("--no-pause -- -x.flac --no-pause", dir.path().string());
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0]["path"], "-x.flac");
  EXPECT_EQ(run.lines[0]["title"], "dash");
  EXPECT_EQ(run.lines[1]["path"], "--no-pause");  // after "--" every argument is a file
}

TEST(SongInfoTool, WrongArgumentsExitWithTwo) {
  // Both no arguments at all and an unknown option count as wrong usage.
  EXPECT_EQ(run_tool("").status, 2);
  EXPECT_EQ(run_tool("--bogus x.mp3").status, 2);
}

}  // namespace
}  // namespace tavu
