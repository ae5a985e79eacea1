#include "player/lyrics/lyric_sync.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/runtime/clock.h"
#include "platform/runtime/files.h"
#include "player/lyrics/lyric_download.h"
#include "player/lyrics/lyric_file.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

namespace {

constexpr const char* kNotFound = "------未找到歌词------";
constexpr const char* kStarted = "------开始------";

// Whole seconds since g_clock_start. The difference is taken modulo 2^32, so the clock stays right
// when the 32-bit tick counter wraps during a song.
std::int32_t lyric_clock() {
  return static_cast<std::int32_t>(clock_ticks_ms() - g_clock_start) / 1000;
}

// A song without lines: say so, fetch its lyric file if it has none, and stop ticking. The timer
// stops first: the download's message box runs events, and a song started meanwhile keeps the
// timer its start gave it.
void no_lines(MainWindow& m) {
  m.标签EX6->set_caption(kNotFound);
  m.标签EX7->set_caption("");
  m.时钟2->set_interval_ms(0);
  if (!path_exists(lyric_file_name(g_current_path))) download_lyrics(g_current_row);
}

}  // namespace

void sync_lyrics() {
  MainWindow* m = main_window();
  if (!m) return;
  const std::int32_t clock = lyric_clock();
  g_lyric_clock = clock;
  const int n = static_cast<int>(g_lyrics.size());
  if (n == 0) {
    no_lines(*m);
    return;
  }
  int k = std::max(g_lyric_index, 0);  // lines passed; line k + 1 is the next one
  // Lines are numbered from 1 here, as k counts them.
  auto time_of = [](int line) { return g_lyrics[line - 1].time_seconds; };
  auto text_of = [](int line) -> const std::string& { return g_lyrics[line - 1].line_text; };
  if (k >= n) return;  // every line has passed: nothing changes until the song starts again
  if (m->标签EX6->caption() == kNotFound) m->标签EX6->set_caption(kStarted);
  // A line shows on a tick of its own second.
  if (time_of(k + 1) == clock) {
    m->标签EX6->set_caption(text_of(k + 1));
    m->标签EX7->set_caption(k + 2 <= n ? text_of(k + 2) : std::string());
    ++k;
  }
  // One step a tick toward the clock: forward past a line whose second has gone, back before a
  // line whose second has not come (after a seek).
  if (k < n) {
    if (clock > time_of(k + 1)) ++k;
    if (k < n && clock < time_of(k + 1) && k >= 1) --k;
  }
  g_lyric_index = k;
}

void bind_lyric_timer() {
  bind_main_window([](MainWindow& m) { m.时钟2->tick.bind(sync_lyrics); });
}

}  // namespace tavu
