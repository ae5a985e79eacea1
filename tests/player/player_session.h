// What the player's tests share: songs made at test time, and a session of the whole player (a
// temporary home with its music and configuration folders, the main window loaded, the audio
// library on the null output) with the message box, the mixer and the program folder stood in for.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/seam.h"
#include "player/windows/main_window.h"
#include "tests/support/fake_system_mixer.h"
#include "tests/support/temp_file.h"

namespace tavu::test {

struct SongTags {
  std::string title;
  std::string artist;
  std::string album;
};

// Writes a song of `seconds` to `path` in the format of its extension (mp3, wma, flac, ogg) with
// `tags`; ".ape" copies the committed fixture (10 s, "Tavu tone" by "测试乐队" on "Fixtures") and
// ignores the rest. Each song is encoded once per run and copied.
void make_song(const std::filesystem::path& path, const SongTags& tags = {}, double seconds = 2);

// Processes UI events until `done` holds or `limit_ms` passes (a guard against a hang, not a
// timing check); whether it held.
bool process_events_until(const std::function<bool()>& done, int limit_ms = 20000);
// Processes UI events until the song's open under way has come back and the song plays (or has
// not opened); a test that starts a song waits here before it looks.
void wait_for_song_open();

class PlayerSession : public ::testing::Test {
 protected:
  PlayerSession();
  ~PlayerSession() override;

  // Loads the main window: the start-up runs and the scan begins.
  MainWindow& start();
  // Waits until the scan has ended.
  void wait_for_scan();
  // Closes the main window: the shut-down runs.
  void close_main_window();

  std::filesystem::path music_folder() const { return home_.path() / "Music"; }
  std::filesystem::path program_folder() const { return home_.path() / "program"; }
  std::filesystem::path config_file() const;
  // Writes the configuration file whole.
  void write_config(const std::string& text) const;
  // The playlist's cells 2..6 of `row`: path, title, artist, album, play time.
  std::vector<std::string> row_texts(int row) const;

  TempDir home_;
  MainWindow* m_ = nullptr;
  // Message boxes shown, as {text, title}.
  static inline std::vector<std::pair<std::string, std::string>> messages_;
  FakeSystemMixer* mixer_;  // in place of the system's, fresh for each session

 private:
  const ScopedSeam<std::string> program_folder_;
  const ScopedSeam<SystemMixer&()> mixer_stand_in_;
  const ScopedSeam<void(const std::string&, const std::string&)> answerer_;
};

}  // namespace tavu::test
