// The settings window: it shows the settings when it opens, and each change takes effect and is
// written to the configuration file at once. Once the main window has closed, changes only go to
// the file.
#include "platform/ini/private_profile.h"
#include "platform/runtime/small_file.h"
#include "platform/runtime/text.h"
#include "player/settings/configuration.h"
#include "player/state.h"
#include "player/windows/main_window.h"
#include "player/windows/settings_window.h"

namespace tavu {

namespace {

// The file-name part of a path: what follows its last "/", the whole path without one.
std::string file_name_part(const std::string& path) {
  const std::int64_t slash = text_find_last(path, "/");
  return slash < 0 ? path : path.substr(static_cast<std::size_t>(slash));
}

void write_setting(const char* key, const std::string& value, DiskFlush flush = DiskFlush::now) {
  ini_put(config_file(), "设置", key, value, flush);
}

// A drag of the transparency slider writes the file at every move. Each write replaces it whole,
// so a kill never tears it, but only the drag's end waits for the disk: one flush for the drag,
// not one per pixel.
struct TransparencyDrag {
  bool dragging = false;
  bool flush_owed = false;
};

TransparencyDrag& transparency_drag() {
  static TransparencyDrag drag;
  return drag;
}

void end_transparency_drag() {
  TransparencyDrag& drag = transparency_drag();
  drag.dragging = false;
  if (drag.flush_owed) small_file_sync(config_file());
  drag.flush_owed = false;
}

// A play-order box has just been clicked: its tick goes to the file and to `flag`.
void save_play_order(const ui::ChoiceboxEx& box, const char* key, bool& flag) {
  const bool on = box.check_state();
  write_setting(key, on ? "真" : "假");
  flag = on;
}

}  // namespace

void open_settings_window() {
  load_settings_window();
}

void fill_settings_window() {
  SettingsWindow* s = settings_window();
  if (s == nullptr) return;
  s->标签EX2->set_caption(g_background_path.empty() ? "无" : file_name_part(g_background_path));
  s->选择框EX1->set_check_state(g_repeat);
  s->选择框EX2->set_check_state(g_shuffle);
  s->滑块条EX1->set_position(g_transparency);
  s->滑块条EX1->set_second_position(g_transparency);
}

void repeat_box_changed() {
  if (const SettingsWindow* s = settings_window()) {
    save_play_order(*s->选择框EX1, "循环播放", g_repeat);
  }
}

void shuffle_box_changed() {
  if (const SettingsWindow* s = settings_window()) {
    save_play_order(*s->选择框EX2, "随机播放", g_shuffle);
  }
}

void transparency_slider_changed() {
  SettingsWindow* s = settings_window();
  if (s == nullptr) return;
  const int position = s->滑块条EX1->position();
  s->滑块条EX1->set_second_position(position);
  g_transparency = position;
  apply_transparency(g_transparency);
  TransparencyDrag& drag = transparency_drag();
  write_setting("透明度", value_to_text(position),
                drag.dragging ? DiskFlush::later : DiskFlush::now);
  drag.flush_owed = drag.flush_owed || drag.dragging;
}

void choose_background_picture() {
  SettingsWindow* s = settings_window();
  // The dialog waits for the person; a window closed meanwhile takes the dialog along and the
  // choice is dropped, so after a choice `s` is still the open window.
  if (s == nullptr || !s->通用对话框1.show()) return;
  const std::string path = s->通用对话框1.chosen_file();
  show_background_picture(path);
  s->标签EX2->set_caption(file_name_part(path));
  write_setting("背景图片", path);
  g_background_path = path;
}

void clear_background_picture() {
  SettingsWindow* s = settings_window();
  if (s == nullptr) return;
  write_setting("背景图片", "");
  g_background_path.clear();
  show_default_background();
  s->标签EX2->set_caption("无");
}

void bind_settings_button(MainWindow& m) {
  m.按钮EX2->clicked.bind(open_settings_window);
}

void bind_settings_window_handlers(SettingsWindow& s) {
  s.window->window_loaded.bind(fill_settings_window);
  s.选择框EX1->clicked.bind(repeat_box_changed);
  s.选择框EX2->clicked.bind(shuffle_box_changed);
  s.滑块条EX1->position_changed.bind(transparency_slider_changed);
  s.滑块条EX1->left_button_pressed.bind([](int, int) { transparency_drag().dragging = true; });
  s.滑块条EX1->left_button_released.bind([](int, int) { end_transparency_drag(); });
  // A window closed amid a drag never sees the release.
  s.window->window_destroying.bind(end_transparency_drag);
  s.按钮EX1->clicked.bind(choose_background_picture);
  s.按钮EX2->clicked.bind(clear_background_picture);
}

}  // namespace tavu
