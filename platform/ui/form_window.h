// A top-level window built from a form. Its skin (a WindowEx among its controls) draws the
// frame, so the window's place and size are those of the whole window.
#pragma once

#include <QSize>
#include <string>

#include "platform/ui/event.h"
#include "platform/ui/placed_widget.h"

namespace tavu::ui {

class FormWindow : public PlacedWidget {
 public:
  FormWindow(const std::string& name, const std::string& title, Rect place);

  // Ends the load: raises window_loaded, then window_resized once, then shows the window.
  void finish_load();
  // Shows an open window in front of the others, restored if it was minimised.
  void bring_to_front();

  Event<> window_loaded;
  // Raised once at load, right after window_loaded, and whenever the size changes later.
  Event<> window_resized;
  // Raised when the window is closing, before it and its controls are destroyed.
  Event<> window_destroying;
  // x and y in the window (negative when a release falls left of or above it) and the keys held:
  // 1 Ctrl, 2 Shift, 4 Alt, added together.
  Event<int, int, int> right_button_pressed;
  Event<int, int, int> right_button_released;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool loaded_ = false;
  QSize last_raised_size_;
};

}  // namespace tavu::ui
