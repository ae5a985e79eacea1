// The skin of a window. It covers the whole window, behind every other control, and draws the
// background picture, the title bar with the window's icon and its title, the minimise, maximise
// and close buttons, and a thin frame. Dragging the title bar moves the window, dragging an edge
// resizes a resizable window, a double click on the title bar maximises or restores it.
#pragma once

#include <QPixmap>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/bytes.h"
#include "platform/ui/control.h"
#include "platform/ui/picture_loading.h"

class QWidget;

namespace tavu::ui {

class WindowEx : public Control {
 public:
  // `window` is the window to skin; the form's place does not matter, since the skin always
  // covers the window.
  WindowEx(QWidget* window, const std::string& name, Rect place, const std::string& title);

  const std::string& title() const { return title_; }
  void set_title(const std::string& title);

  // Picture bytes (PNG, JPEG, ...). Empty bytes, or bytes that are no picture, show the skin's
  // own colours.
  const ByteSet& background_picture() const { return background_picture_; }
  void set_background_picture(const ByteSet& picture);
  // Whether the background picture's bytes gave a picture to draw.
  bool picture_shown() const { return !background_.isNull(); }
  // Reads the picture bytes with `read` and decodes them on a thread of its own, so that a picture
  // slow to read or to decode never holds the window, which meanwhile shows what it showed. Bytes
  // that gave a picture then become the background picture; either way `done` runs on the UI
  // thread with whether they did. A later call, or set_background_picture, supersedes the load:
  // its result is dropped and `done` does not run; one decode at most runs at a time
  // (PictureLoader).
  void load_background_picture(std::function<ByteSet()> read, std::function<void(bool)> done);
  // Whether the latest load_background_picture has yet to end.
  bool background_loading() const { return loading_request_ == background_request_; }
  // 0: the built-in picture, stretched over the window; 1: a user's picture, scaled to cover the
  // window with its proportions kept and the overflow cut off evenly.
  int picture_mode() const { return picture_mode_; }
  void set_picture_mode(int mode);

  static constexpr int kTitleBarHeight = 28;

 protected:
  void paint_control(QPainter& painter) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  enum class FrameButton { none, minimise, maximise, close };

  bool resizable() const;
  QRect button_box(FrameButton button) const;
  FrameButton button_at(QPoint at) const;
  Qt::Edges edges_at(QPoint at) const;
  void paint_background(QPainter& painter) const;
  void paint_title_bar(QPainter& painter) const;
  void paint_button(QPainter& painter, FrameButton button) const;
  void press_frame(QPoint at);

  std::string title_;
  ByteSet background_picture_;
  QPixmap background_;
  mutable QPixmap fitted_background_;  // background_ as painted at the window's size, or null
  int picture_mode_ = 0;
  // Counts background changes, so that a load finishing after a later change is dropped.
  std::uint64_t background_request_ = 0;
  std::uint64_t loading_request_ = ~std::uint64_t{0};  // the load under way, if it is the latest
  PictureLoader background_loader_{this};
  FrameButton hovered_ = FrameButton::none;
  FrameButton pressed_ = FrameButton::none;
};

}  // namespace tavu::ui
