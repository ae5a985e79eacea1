// Reading the configuration at start and applying it to the main window.
#include "player/settings/configuration.h"

#include <optional>

#include "platform/ini/private_profile.h"
#include "platform/runtime/files.h"
#include "platform/runtime/small_file.h"
#include "platform/runtime/text.h"
#include "platform/runtime/user_folders.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

namespace {

// The configured picture may name any file, and the setting stays: a file that could end the
// player would end it at every start. No real picture comes near this size.
constexpr std::int64_t kMaxPictureFileBytes = 64 << 20;

// The picture file's bytes; none when it is larger than that, unreadable or no regular file.
ByteSet picture_file_load(const std::string& path) {
  const std::optional<std::string> bytes = small_file_load(path, kMaxPictureFileBytes);
  return bytes ? to_bytes(*bytes) : ByteSet();
}

// A file that is gone, unreadable or no picture would leave a bare window: the built-in background
// shows instead, and the path stays configured.
void background_loaded(bool shown) {
  MainWindow* m = main_window();
  if (m == nullptr) return;
  if (shown) {
    m->窗口EX1->set_picture_mode(1);
  } else {
    show_default_background();
  }
}

}  // namespace

std::string config_folder() {
  return appdata_folder() + "/tavu_player";
}

std::string config_file() {
  return config_folder() + "/config.ini";
}

void load_configuration() {
  // With the folders above it: a fresh account may not have its application-data folder yet.
  if (!path_exists(config_folder())) folder_create(config_folder());
  g_shuffle = ini_get(config_file(), "设置", "随机播放", "假") == "真";
  g_repeat = ini_get(config_file(), "设置", "循环播放", "假") == "真";
  const std::string background = ini_get(config_file(), "设置", "背景图片", "");
  if (background.empty()) {
    show_default_background();
  } else {
    g_background_path = background;
    show_background_picture(background);
  }
  g_transparency =
      static_cast<int>(value_to_integer(ini_get(config_file(), "设置", "透明度", "200")));
  apply_transparency(g_transparency);
}

void apply_transparency(int value) {
  MainWindow* m = main_window();
  if (m == nullptr) return;
  for (ui::Control* control : std::initializer_list<ui::Control*>{
           m->分组框EX1, m->标签EX1, m->标签EX2, m->标签EX3, m->标签EX4, m->标签EX5, m->标签EX6,
           m->标签EX7, m->滑块条EX1, m->滑块条EX2, m->播放暂停按钮, m->停止按钮, m->超级列表框EX1,
           m->按钮EX2}) {
    control->set_alpha(value);
  }
}

void show_background_picture(const std::string& path) {
  MainWindow* m = main_window();
  if (m == nullptr) return;
  m->窗口EX1->load_background_picture([path] { return picture_file_load(path); },
                                      background_loaded);
}

void show_default_background() {
  MainWindow* m = main_window();
  if (m == nullptr) return;
  m->窗口EX1->set_background_picture(g_default_background);
  m->窗口EX1->set_picture_mode(0);
}

}  // namespace tavu
