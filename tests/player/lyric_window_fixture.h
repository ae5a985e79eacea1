// A fresh main window for the lyric tests: the lyric timer bound, the current song's state reset,
// the tick count driven by hand and the message box answered by the test. The current folder is a
// fresh one too: a song without a path has the lyric file "lrc" there.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/seam.h"
#include "player/windows/main_window.h"
#include "tests/support/temp_file.h"

namespace tavu::test {

struct ShownMessage {
  std::string text;
  std::string title;
};

class LyricWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static MainWindow& window() { return *main_window(); }
  // Appends a playlist row with the song's path, title, artist and album; returns its number.
  int add_song(const std::string& path, const std::string& title = {},
               const std::string& artist = {}, const std::string& album = {});
  // Makes `row` the current song, started now as the player starts one.
  static void start_song(int row);
  // Sets the tick count `ms` after the start of the current song and lets the lyric timer tick.
  static void tick_at(std::int64_t ms);
  std::string current_line() { return window().标签EX6->caption(); }
  std::string next_line() { return window().标签EX7->caption(); }

  std::filesystem::path previous_folder_;
  TempDir current_folder_;
  // The tick count: the audio output's thread reads it too.
  static inline std::atomic<std::uint32_t> now_{0};
  // The message boxes shown, in order (the answerer's record).
  static inline std::vector<ShownMessage> messages_;

 private:
  // From SetUp to TearDown.
  std::optional<ScopedSeam<std::uint32_t()>> ticks_;
  std::optional<ScopedSeam<void(const std::string&, const std::string&)>> answerer_;
};

}  // namespace tavu::test
