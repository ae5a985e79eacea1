// Playlist rows: filling a row's cells, and the play and remove cells.
#include "platform/runtime/random.h"
#include "player/playback/playback.h"
#include "player/playlist/playlist.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

namespace {
constexpr int kPlayColumn = 7;
constexpr int kRemoveColumn = 8;
}  // namespace

RowTexts row_texts_of(SongInfo info) {
  return {std::move(info.title), std::move(info.artist), std::move(info.album),
          std::move(info.duration)};
}

void fill_playlist_row(int row, const std::string& path, const RowTexts& texts) {
  MainWindow* m = main_window();
  if (m == nullptr) return;
  ui::SuperlistboxEx& list = *m->超级列表框EX1;
  list.set_cell_picture(row, 1, g_row_icons[random_between(1, 3) - 1]);
  list.set_cell_text(row, 2, path);
  list.set_cell_text(row, 3, texts.title);
  list.set_cell_text(row, 4, texts.artist);
  list.set_cell_text(row, 5, texts.album);
  list.set_cell_text(row, 6, texts.duration);
  list.set_cell_picture(row, kPlayColumn, g_row_icons[3]);
  list.set_cell_picture(row, kRemoveColumn, g_row_icons[4]);
}

void playlist_cell_clicked(int row, int column) {
  MainWindow* m = main_window();
  if (m == nullptr) return;
  if (column == kPlayColumn) {
    start_row(row);
  } else if (column == kRemoveColumn) {
    // The selected row goes, not the clicked one.
    const int removed = m->超级列表框EX1->selected_row();
    if (removed < 1 || removed > m->超级列表框EX1->row_count()) return;
    m->超级列表框EX1->delete_row(removed);
    // The current song keeps its number in the shortened list; when it is the row removed, the
    // row before it becomes current, so the next advance goes on with the song that followed.
    if (removed <= g_current_row) --g_current_row;
  }
}

void bind_playlist_rows(MainWindow& m) {
  m.超级列表框EX1->cell_clicked.bind(playlist_cell_clicked);
}

}  // namespace tavu
