/*
 * Sets up each lyric test: SetUp moves into a fresh current folder, binds the lyric timer once,
 * reloads the main window with its playlist columns, zeroes the song and lyric state and installs
 * seams that read the tick count from now_ and record message boxes. start_song loads the row's
 * lyric file and starts the 100 ms timer from now; tick_at then moves now_ relative to that start.
 */
#include "tests/player/lyric_window_fixture.h"

#include <cstdlib>
#include <mutex>

#include "platform/runtime/clock.h"
#include "platform/ui/message_box.h"
#include "player/lyrics/lyric_file.h"
#include "player/lyrics/lyric_sync.h"
#include "player/state.h"

namespace tavu::test {

namespace {

void close_main_window() {
  if (MainWindow* m = main_window()) delete m->window;
}

}  // namespace

void LyricWindowTest::SetUp() {
  ::unsetenv("TAVU_LYRICS_SEARCH_ROOT");
  previous_folder_ = std::filesystem::current_path();
  std::filesystem::current_path(current_folder_.path());
  // Bound once: the binding holds for every later load of the window.
  static std::once_flag bound;
  std::call_once(bound, bind_lyric_timer);
  close_main_window();
  MainWindow& m = load_main_window();
  int column = 1;
  // Columns start at 1, so the path that add_song and start_song keep in column 2 sits under "文件".
  for (const char* title : {"音乐", "文件", "歌曲名", "艺术家", "专辑", "长度"}) {
    m.超级列表框EX1->insert_column(column++, 60, title, ui::ColumnKind::text);
  }
  g_lyrics.clear();
  g_lyric_index = 0;
  g_lyric_clock = 0;
  g_current_row = 0;
  g_current_path.clear();
  // g_clock_start equals now_, so a song's clock reads 0 until tick_at moves now_.
  now_ = 1000000;
  g_clock_start = now_;
  ticks_.emplace(clock_ticks_seam, [] { return now_.load(); });
  messages_.clear();
  answerer_.emplace(ui::message_box_answerer_seam,
                    [](const std::string& text, const std::string& title) {
                      messages_.push_back({text, title});
                    });
}

void LyricWindowTest::TearDown() {
  answerer_.reset();
  ticks_.reset();
  close_main_window();
  ::unsetenv("TAVU_LYRICS_SEARCH_ROOT");
  std::filesystem::current_path(previous_folder_);
}

int LyricWindowTest::add_song(const std::string& path, const std::string& title,
                              const std::string& artist, const std::string& album) {
  ui::SuperlistboxEx& list = *window().超级列表框EX1;
  const int row = list.append_row();
  int column = 2;
  for (const std::string& text : {path, title, artist, album}) {
    list.set_cell_text(row, column++, text);
  }
  return row;
}

void LyricWindowTest::start_song(int row) {
  g_current_row = row;
  g_current_path = window().超级列表框EX1->cell_text(row, 2);
  g_lyric_index = 0;
  g_lyric_clock = 0;
  load_lyric_file(g_current_path);
  window().时钟2->set_interval_ms(100);
  g_clock_start = now_;
}

void LyricWindowTest::tick_at(std::int64_t ms) {
  // The sum wraps modulo 2^32 as the real counter does: a start of 0xFFFFF000 plus 5000 ms gives
  // 0x388.
  now_ = static_cast<std::uint32_t>(g_clock_start + ms);
  window().时钟2->tick.raise();
}

}  // namespace tavu::test
