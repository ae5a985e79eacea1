/*
 * Sets up the player's module state, binds its handlers to both windows, runs the Qt event loop
 * until the windows close, and then releases that state; cleanup_at_exit comes after program_main
 * and needs the application to still exist.
 */
#include "player/program_main.h"

#include <QApplication>

#include "platform/ui/image_group.h"
#include "player/lyrics/lyric_sync.h"
#include "player/playback/playback.h"
#include "player/playlist/playlist.h"
#include "player/progress/progress.h"
#include "player/settings/configuration.h"
#include "player/startup/startup.h"
#include "player/state.h"
#include "player/windows/main_window.h"
#include "player/windows/settings_window.h"

namespace tavu {

std::unique_ptr<ui::ImageGroup> g_image_group;

void init_globals() {
  g_row_icons = {};
  g_lyrics.clear();
  g_image_group = std::make_unique<ui::ImageGroup>();
}

void register_player_handlers() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Each bind_main_window call is given a function that hooks one part's handlers onto the main
  // window; the settings window gets its own.
  bind_main_window(bind_start_and_shut_down);
  bind_lyric_timer();
  bind_main_window(bind_playback);
  bind_main_window(bind_time_label);
  bind_main_window(bind_song_advance);
  bind_main_window(bind_seek_drag);
  bind_main_window(bind_swipe);
  bind_main_window(bind_playlist_rows);
  bind_main_window(bind_dropped_files);
  bind_main_window(bind_settings_button);
  bind_settings_window(bind_settings_window_handlers);
}

int program_main() {
  init_globals();
  register_player_handlers();
  load_main_window();
  // Blocks until the last window closes; the status it returns is not passed on.
  QApplication::exec();
  return 0;
}

void cleanup_at_exit() {
  g_row_icons = {};
  g_length_text.clear();
  g_play_state.clear();
  g_current_path.clear();
  g_lyrics.clear();
  g_default_background.clear();
  // Its bitmaps are pixmaps: they go while the application still exists.
  g_image_group.reset();
  g_background_path.clear();
}

}  // namespace tavu
