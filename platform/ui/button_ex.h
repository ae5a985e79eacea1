// A skinned push button with a caption; `clicked` is raised when the left button is pressed and
// released on it.
#pragma once

#include <string>

#include "platform/ui/control.h"
#include "platform/ui/event.h"

namespace tavu::ui {

class ButtonEx : public Control {
 public:
  ButtonEx(QWidget* parent, const std::string& name, Rect place, const std::string& caption);

  const std::string& caption() const { return caption_; }
  void set_caption(const std::string& caption);

  Event<> clicked;

 protected:
  void paint_control(QPainter& painter) override;
  void clicked_at(QPoint) override { clicked.raise(); }
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  std::string caption_;
  bool hovered_ = false;
};

}  // namespace tavu::ui
