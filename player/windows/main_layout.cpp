#include "player/windows/main_layout.h"

#include "player/windows/main_window.h"

namespace tavu {

namespace {
// Results are computed in double precision and truncated toward zero.
int whole(double value) {
  return static_cast<int>(value);
}
}  // namespace

// Each line is one write, in this order: later lines read what earlier ones wrote. The controls
// of lines 2, 3, 8, 9, 13 and 14 sit in the group box and are placed in its coordinates.
void relayout_main_window() {
  MainWindow* open = main_window();
  if (open == nullptr) return;
  MainWindow& m = *open;
  const double w = m.window->outer_width();
  const double h = m.window->outer_height();

  m.分组框EX1->set_outer_width(whole(w - 32));
  m.标签EX5->set_outer_width(whole(w - m.标签EX5->left_edge() - 130));
  m.标签EX4->set_left_edge(whole(m.标签EX5->left_edge() + m.标签EX5->outer_width()));
  m.标签EX6->set_outer_width(whole(w - 50));
  m.标签EX7->set_outer_width(whole(w - 50));
  m.超级列表框EX1->set_outer_width(whole(w - 32));
  m.按钮EX2->set_outer_width(whole(w - 32));
  m.标签EX1->set_left_edge(whole(w - 136));
  m.滑块条EX2->set_left_edge(whole(w - 106));
  m.超级列表框EX1->set_outer_height(whole(h - 182));
  m.按钮EX2->set_top_edge(whole(h - 30));
  m.滑块条EX1->set_outer_width(whole(w - 240));
  m.播放暂停按钮->set_left_edge(whole(m.滑块条EX1->left_edge() + m.滑块条EX1->outer_width() + 4));
  m.停止按钮->set_left_edge(whole(m.播放暂停按钮->left_edge() + m.播放暂停按钮->outer_width() + 4));
  m.标签EX8->set_outer_width(whole(w - 220));
  m.标签EX3->set_left_edge(whole(w / 2 - 80));
  // The hint label is drawn only while the window is at least 410 wide, clear of the frame's
  // buttons.
  m.标签EX8->set_shown(m.标签EX8->outer_width() >= 190);
}

}  // namespace tavu
