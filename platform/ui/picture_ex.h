// A skinned picture box: shows a picture given as file bytes (ICO, PNG, ...), scaled to fit. The
// player uses it as a picture button: a left-button release on it is its click.
#pragma once

#include <QPixmap>
#include <string>

#include "platform/runtime/bytes.h"
#include "platform/ui/control.h"
#include "platform/ui/event.h"

namespace tavu::ui {

class PictureEx : public Control {
 public:
  PictureEx(QWidget* parent, const std::string& name, Rect place);

  // The bytes exactly as last written; bytes that are no picture show nothing.
  const ByteSet& shown_image() const { return shown_image_; }
  void set_shown_image(const ByteSet& image);

  // x and y of the release in the control; raised only when the press was on it too.
  Event<int, int> left_button_released;

 protected:
  void paint_control(QPainter& painter) override;
  void clicked_at(QPoint at) override { left_button_released.raise(at.x(), at.y()); }

 private:
  ByteSet shown_image_;
  QPixmap picture_;
};

}  // namespace tavu::ui
