// Files dropped on the main window: each supported one becomes a new playlist row, read on the UI
// thread.
#include "info/read_song_info.h"
#include "platform/runtime/random.h"
#include "platform/runtime/text.h"
#include "player/playlist/playlist.h"
#include "player/startup/notice.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

bool is_supported_song_path(const std::string& path) {
  const std::string last4 = text_lower_ascii(text_right_part(path, 4));
  return last4 == ".mp3" || last4 == ".ape" || last4 == ".wma" ||
         text_lower_ascii(text_right_part(path, 5)) == ".flac" || last4 == ".ogg";
}

void add_dropped_files(const std::vector<std::string>& paths) {
  // The scan numbers its rows as it goes: nothing may be added before it has ended.
  if (g_scan_thread.joinable()) {
    show_notice("请先等待列表加载完毕");
    return;
  }
  for (const std::string& path : paths) {
    // A path not absolute would be read against the working directory, another file than the
    // one dropped.
    if (!path.starts_with('/') || !is_supported_song_path(path)) {
      show_notice("不支持的音乐文件格式：\r\n" + path);
      continue;
    }
    MainWindow* m = main_window();  // gone if the box's wait outlived the window
    if (m == nullptr) return;
    random_seed();
    const int row = m->超级列表框EX1->append_row();
    fill_playlist_row(row, path, row_texts_of(read_song_info(path)));
    m->超级列表框EX1->redraw();
  }
}

void bind_dropped_files(MainWindow& m) {
  m.拖放对象1->files_dropped.bind(add_dropped_files);
}

}  // namespace tavu
