// A skinned check box with its text to the right of the box. A click toggles `check_state`
// first and then raises `clicked`.
#pragma once

#include <string>

#include "platform/ui/control.h"
#include "platform/ui/event.h"

namespace tavu::ui {

class ChoiceboxEx : public Control {
 public:
  ChoiceboxEx(QWidget* parent, const std::string& name, Rect place, const std::string& caption);

  const std::string& caption() const { return caption_; }
  void set_caption(const std::string& caption);

  // Writes by the program raise no event.
  bool check_state() const { return check_state_; }
  void set_check_state(bool checked);

  Event<> clicked;

 protected:
  void paint_control(QPainter& painter) override;
  void clicked_at(QPoint at) override;

 private:
  std::string caption_;
  bool check_state_ = false;
};

}  // namespace tavu::ui
