/*
 * Turns Qt's window events into the form's events. finish_load raises the load event and one
 * resize before showing the window, resizeEvent raises later resizes only on a real change of
 * size, closeEvent raises window_destroying, and right-button presses and releases go out with
 * their position and the keys held.
 */
#include "platform/ui/form_window.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include "platform/ui/skin.h"

namespace tavu::ui {

namespace {

int key_state(Qt::KeyboardModifiers keys) {
  // Example: Ctrl and Shift held give 1 + 2 = 3; Alt alone gives 4.
  return (keys & Qt::ControlModifier ? 1 : 0) + (keys & Qt::ShiftModifier ? 2 : 0) +
         (keys & Qt::AltModifier ? 4 : 0);
}

}  // namespace

FormWindow::FormWindow(const std::string& name, const std::string& title, Rect place)
    : PlacedWidget(nullptr, name, place) {
  setWindowTitle(qt_text(title));
  setWindowFlag(Qt::FramelessWindowHint);
  // An accepted close then deletes the window and its controls, so window_destroying, raised in
  // closeEvent, comes while they still exist.
  setAttribute(Qt::WA_DeleteOnClose);
}

void FormWindow::finish_load() {
  window_loaded.raise();
  // Both are set before show(), so the resize that showing delivers finds the recorded size and
  // raises nothing more.
  loaded_ = true;
  last_raised_size_ = size();
  window_resized.raise();
  show();
}

void FormWindow::bring_to_front() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void FormWindow::resizeEvent(QResizeEvent*) {
  // Showing the window delivers the size it had at load once more; that is no change.
  if (!loaded_ || size() == last_raised_size_) return;
  last_raised_size_ = size();
  window_resized.raise();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  window_destroying.raise();
  event->accept();
}

void FormWindow::mousePressEvent(QMouseEvent* event) {
  // Any other button is left ignored for Qt to handle as usual.
  if (event->button() != Qt::RightButton) return event->ignore();
  const QPoint at = event->position().toPoint();
  right_button_pressed.raise(at.x(), at.y(), key_state(event->modifiers()));
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) return event->ignore();
  const QPoint at = event->position().toPoint();
  right_button_released.raise(at.x(), at.y(), key_state(event->modifiers()));
}

}  // namespace tavu::ui
