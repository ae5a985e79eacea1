// Start-up of the main window, in the order the rest of the player relies on.
#include <string>

#include "info/reader_tables.h"
#include "platform/runtime/user_folders.h"
#include "platform/ui/image_group.h"
#include "player/art/artwork.h"
#include "player/playback/playback.h"
#include "player/playlist/playlist.h"
#include "player/settings/configuration.h"
#include "player/startup/deployed_files.h"
#include "player/startup/startup.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

namespace {

// One playlist column as insert_column takes it: its title, its width and whether its cells hold
// text, a picture or a clickable picture.
struct ColumnForm {
  const char* title;
  int width;
  ui::ColumnKind kind;
};

// The playlist's eight columns, left to right; the last two carry the clickable play and remove
// pictures.
constexpr ColumnForm kPlaylistColumns[] = {
    {"音乐", 30, ui::ColumnKind::picture},
    {"文件", 200, ui::ColumnKind::text},
    {"歌曲名", 100, ui::ColumnKind::text},
    {"艺术家", 100, ui::ColumnKind::text},
    {"专辑", 100, ui::ColumnKind::text},
    {"长度", 50, ui::ColumnKind::text},
    {"播放", 30, ui::ColumnKind::clickable_picture},
    {"移除", 30, ui::ColumnKind::clickable_picture},
};

// Into the group that init_globals made.
void load_row_pictures() {
  // Picture k goes to g_row_icons[k - 1], by the number add_picture returns rather than by k
  // itself.
  for (int k = 1; k <= 5; ++k) {
    const int number = g_image_group->add_picture(row_picture(k));
    g_row_icons[k - 1] = g_image_group->bitmap_handle(number);
  }
}

}  // namespace

// Does nothing while the main window is closed.
void start_player() {
  MainWindow* m = main_window();
  if (m == nullptr) return;
  load_reader_tables();
  g_length_text = "00:00";
  // Only when this is true does the shut-down remove the file.
  g_user_file_deployed = deploy_user_file(program_folder());
  // The audio output and the speakers' volume wait for the first song (ensure_audio_output).
  g_default_background = m->窗口EX1->background_picture();
  load_row_pictures();
  // The columns go in at positions 1 to 8, in table order.
  int position = 1;
  for (const ColumnForm& column : kPlaylistColumns) {
    m->超级列表框EX1->insert_column(position++, column.width, column.title, column.kind);
  }
  m->拖放对象1->register_on(m->window);
  load_configuration();
  g_scan_thread = WorkerThread(scan_thread_entry, ui::ContextGuard(m->window));
  // The volume starts at 50 both in the audio layer and as g_volume_wanted, which the fade-out
  // counts down from.
  apply_volume(50);
  g_volume_wanted = 50;
  m->滑块条EX2->set_position(50);
  // The volume slider's third position sits at its maximum and its second follows the first.
  m->滑块条EX2->set_third_position(m->滑块条EX2->maximum());
  m->滑块条EX2->set_second_position(m->滑块条EX2->position());
  m->滑块条EX1->set_second_position(0);
  g_hint_thread = WorkerThread(hint_thread_entry, ui::ContextGuard(m->window));
  preload_sound_when_idle(*m);
}

// Both handlers are bound to the main window at each load.
void bind_start_and_shut_down(MainWindow& m) {
  m.window->window_loaded.bind(start_player);
  m.window->window_destroying.bind(shut_down_player);
}

}  // namespace tavu
