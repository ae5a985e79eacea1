// The scan thread: the music folder's songs into the playlist at start. The tags are read here,
// off the UI thread, so the window is usable while the list fills; every write to the window is
// handed to the UI thread in the order the scan makes it.
#include <array>

#include "info/read_song_info.h"
#include "platform/runtime/files.h"
#include "platform/runtime/random.h"
#include "platform/runtime/stop_wait.h"
#include "platform/runtime/text.h"
#include "platform/runtime/thread_name.h"
#include "platform/runtime/user_folders.h"
#include "player/playlist/playlist.h"
#include "player/playlist/worker_hand_off.h"
#include "player/state.h"

namespace tavu {

constinit Seam<SongInfo(const std::string& path)> scan_reader_seam;

namespace {

constexpr std::array<const char*, 5> kSongPatterns = {"*.APE", "*.MP3", "*.WMA", "*.FLAC", "*.OGG"};

// A stop request ends the reading of the song at hand too, whatever the file.
SongInfo read_song(const std::string& path, std::stop_token stop) {
  if (auto* reader = scan_reader_seam.get()) return reader(path);
  return read_song_info(path, {.stop = stop});
}

// Lists the songs; false when a stop request ended it early.
bool list_songs(std::stop_token stop, const ui::ContextGuard& window) {
  const std::string folder = music_folder();
  int count = 0;
  for (const char* pattern : kSongPatterns) {
    for (const std::string& name : folder_file_names(folder, pattern)) {
      if (stop.stop_requested()) return false;
      ++count;
      std::string path = folder + "/" + name;
      RowTexts texts = row_texts_of(read_song(path, stop));
      if (stop.stop_requested()) return false;  // the song was not read to its end
      hand_off_to_main_window(
          window, stop, [count, path = std::move(path), texts = std::move(texts)](MainWindow& m) {
            // Rows removed meanwhile move the new one up: it goes where the append puts it.
            const int row = m.超级列表框EX1->append_row();
            fill_playlist_row(row, path, texts);
            m.标签EX3->set_caption("正在载入音乐：" + value_to_text(count));
            if (count == 1) {
              m.标签EX5->set_caption("当前播放：" + path);
              g_current_path = path;
              g_current_row = row;
            }
          });
      if (!sleep_unless_stopped(stop, 10)) return false;
    }
  }
  return true;
}

}  // namespace

void scan_thread_entry(std::stop_token stop, ui::ContextGuard window) {
  name_this_thread("tavu-scan");
  hand_off_to_main_window(window, stop, [](MainWindow& m) {
    m.标签EX3->set_shown(true);
    random_seed();  // the row icons' generator, on the thread that draws from it
  });
  if (!list_songs(stop, window)) return;
  hand_off_to_main_window(window, stop, [](MainWindow& m) {
    m.超级列表框EX1->redraw();
    m.标签EX3->set_shown(false);
    // The scan is over: this joins a thread that has nothing left to do.
    g_scan_thread = {};
  });
}

}  // namespace tavu
