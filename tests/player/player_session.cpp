/*
 * Makes songs for the player's tests and sets up each session of the whole player around them.
 * make_song either copies the committed APE fixture or has make_tone encode a tagged tone once per
 * extension, tags and length, caching it in a run-wide temporary folder, and then copies it into
 * place. A PlayerSession points HOME at its temporary home, installs its seams for the program
 * folder, the system mixer and the message box, resets the module state and registers the handlers
 * before a test calls start. Its destructor closes the windows and runs the exit cleanup.
 * process_events_until drives Qt's event loop for every wait the tests make.
 */
#include "tests/player/player_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/runtime/text.h"
#include "platform/runtime/user_folders.h"
#include "platform/ui/message_box.h"
#include "player/playback/playback.h"
#include "player/program_main.h"
#include "player/state.h"
#include "player/windows/settings_window.h"
#include "tests/support/encoders.h"
#include "tests/ui/ui_test_support.h"

namespace tavu::test {

namespace {

// Matched exactly, so make_song lowercases the extension first; any other extension gets no codec
// options, only the metadata.
std::string encoder_arguments(const std::string& extension) {
  if (extension == ".mp3") return "-c:a libmp3lame -b:a 64k";
  if (extension == ".wma") return "-c:a wmav2 -b:a 64k";
  if (extension == ".flac") return "-c:a flac";
  if (extension == ".ogg") return "-c:a libvorbis -q:a 0";
  return "";
}

// The encoded songs of this run, by extension, tags and length.
std::filesystem::path encoded_song(const std::string& extension, const SongTags& tags,
                                   double seconds) {
  // Static, so encodings live for the whole run and later tests reuse them; the key holds the
  // length as std::to_string, e.g. ".ogg|a|b|c|2.000000".
  static TempDir made;
  static std::map<std::string, std::filesystem::path> songs;
  const std::string key = extension + "|" + tags.title + "|" + tags.artist + "|" + tags.album +
                          "|" + std::to_string(seconds);
  if (auto found = songs.find(key); found != songs.end()) return found->second;
  // Named by the count made so far, so each new key gets a fresh file, e.g. the third encoding
  // becomes "2.ogg".
  const std::filesystem::path path = made.path() / (std::to_string(songs.size()) + extension);
  const std::string metadata = " -metadata title=" + shell_quote(tags.title) +
                               " -metadata artist=" + shell_quote(tags.artist) +
                               " -metadata album=" + shell_quote(tags.album);
  // EXPECT rather than ASSERT: a failed encoding marks the test failed but still caches and
  // returns the path.
  EXPECT_TRUE(make_tone(path.string(), seconds, 44100, 2, encoder_arguments(extension) + metadata))
      << key;
  return songs[key] = path;
}

// The module state as a new process has it.
void reset_player_state() {
  g_stream = 0;
  g_stream_length = 0;
  g_position = 0;
  g_length_text.clear();
  g_play_state.clear();
  g_volume_wanted = 0;
  g_current_row = 0;
  g_current_path.clear();
  g_lyrics.clear();
  g_lyric_index = 0;
  g_lyric_clock = 0;
  g_clock_start = 0;
  g_shuffle = false;
  g_repeat = false;
  g_transparency = 0;
  g_background_path.clear();
  g_default_background.clear();
  g_swipe_start_x = 0;
  g_user_file_deployed = false;
  g_audio_output_started = false;
  g_shutting_down = false;
}

// The sessions' stand-in for the system mixer: it outlives each session's seam.
FakeSystemMixer& session_mixer() {
  // Static so it outlives every session's seam; each constructor resets its contents rather than
  // making a new one.
  static FakeSystemMixer mixer;
  return mixer;
}

}  // namespace

void make_song(const std::filesystem::path& path, const SongTags& tags, double seconds) {
  // Lowercased so names such as "a.FLAC" or "d.Mp3" pick the same encoder as their lowercase
  // forms.
  const std::string extension = text_lower_ascii(path.extension().string());
  const std::filesystem::path source = extension == ".ape"
                                           ? std::filesystem::path(TAVU_FIXTURES) / "tone.ape"
                                           : encoded_song(extension, tags, seconds);
  // Overwriting lets a test make the same path twice.
  std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
}

bool process_events_until(const std::function<bool()>& done, int limit_ms) {
  QElapsedTimer waited;  // monotonic: the time of day would wrap at midnight
  waited.start();
  while (!done()) {
    if (waited.elapsed() > limit_ms) return false;
    // Up to 10 ms of events per round, then a 1 ms sleep so the loop does not spin; done is tested
    // first, so a condition already true returns at once.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

void wait_for_song_open() {
  // An ASSERT here ends only this helper, not the calling test.
  ASSERT_TRUE(process_events_until([] { return !song_open_pending(); }));
}

PlayerSession::PlayerSession()
    : mixer_(&session_mixer()),
      program_folder_(program_folder_seam, program_folder().string()),
      mixer_stand_in_(system_mixer_seam, []() -> SystemMixer& { return session_mixer(); }),
      answerer_(ui::message_box_answerer_seam,
                [](const std::string& text, const std::string& title) {
                  messages_.emplace_back(text, title);
                }) {
  const std::string home = home_.path().string();
  // The real user's folders are kept out of these variables; only HOME remains, pointing at the
  // temporary home.
  setenv("HOME", home.c_str(), 1);
  for (const char* name : {"APPDATA", "USERPROFILE", "XDG_CONFIG_HOME"}) unsetenv(name);
  std::filesystem::create_directories(music_folder());
  std::filesystem::create_directories(program_folder());
  *mixer_ = FakeSystemMixer(87);
  // messages_ is static and shared by every session, so each one empties it.
  messages_.clear();
  // The module state is reset before init_globals so initialisation starts from what a new process
  // has.
  reset_player_state();
  init_globals();
  register_player_handlers();
}

PlayerSession::~PlayerSession() {
  // The main window closes first, then any settings window, and only then the exit cleanup.
  close_main_window();
  if (SettingsWindow* s = settings_window()) close_now(s->window);
  cleanup_at_exit();
}

MainWindow& PlayerSession::start() {
  m_ = &load_main_window();
  return *m_;
}

void PlayerSession::wait_for_scan() {
  // The scan has ended once its thread is no longer joinable.
  ASSERT_TRUE(process_events_until([] { return !g_scan_thread.joinable(); }));
}

void PlayerSession::close_main_window() {
  if (MainWindow* m = main_window()) close_now(m->window);
  m_ = nullptr;
}

std::filesystem::path PlayerSession::config_file() const {
  return home_.path() / ".config" / "tavu_player" / "config.ini";
}

void PlayerSession::write_config(const std::string& text) const {
  std::filesystem::create_directories(config_file().parent_path());
  // Binary, so the text's line ends are written as given.
  std::ofstream(config_file(), std::ios::binary) << text;
}

std::vector<std::string> PlayerSession::row_texts(int row) const {
  std::vector<std::string> texts;
  // Columns 2 to 6 give five texts, matching the expected rows in the tests.
  for (int column = 2; column <= 6; ++column) {
    texts.push_back(main_window()->超级列表框EX1->cell_text(row, column));
  }
  return texts;
}

}  // namespace tavu::test
