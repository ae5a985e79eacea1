// The swipe: a right-button press and release on the main window. Released right of the press it
// starts the next row (a random one with shuffle), left of it the previous one, in any play state.
#include "platform/runtime/random.h"
#include "player/playback/playback.h"
#include "player/progress/progress.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

void remember_swipe_start(int x, int, int) {
  g_swipe_start_x = x;
}

void swipe_change_song(int x, int, int) {
  const MainWindow* m = main_window();
  if (m == nullptr) return;
  const int row_count = m->超级列表框EX1->row_count();
  if (x == g_swipe_start_x || row_count == 0) return;
  int row = 0;
  if (x > g_swipe_start_x) {
    row = row_after(g_current_row, row_count);
    // Drawn from the generator as it stands: no new seed.
    if (g_shuffle) row = random_between(1, row_count);
  } else {
    row = row_before(g_current_row, row_count);
  }
  start_row(row);
}

void bind_swipe(MainWindow& m) {
  m.window->right_button_pressed.bind(remember_swipe_start);
  m.window->right_button_released.bind(swipe_change_song);
}

}  // namespace tavu
