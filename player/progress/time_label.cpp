// The time label 标签EX4: elapsed and total time of the current song, every second while it plays.
#include <mutex>
#include <optional>

#include "platform/audio/audio_library.h"
#include "player/playback/playback.h"
#include "player/progress/progress.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

void update_time_label() {
  MainWindow* m = main_window();
  if (m == nullptr) return;
  // Without a usable length text the label keeps what it shows.
  const std::optional<std::int32_t> total = song_total_seconds(g_length_text);
  if (!total) return;
  std::int32_t elapsed = 0;
  {
    std::lock_guard lock(g_position_lock);
    elapsed = scaled_position(BASS_ChannelGetPosition(g_stream), g_stream_length, *total);
  }
  m->标签EX4->set_caption(time_label_caption(elapsed, g_length_text));
}

void bind_time_label(MainWindow& m) {
  m.时钟1->tick.bind(update_time_label);
}

}  // namespace tavu
