// A skinned label: one line of text, left-aligned and vertically centred.
#pragma once

#include <string>

#include "platform/ui/control.h"

namespace tavu::ui {

class LabelEx : public Control {
 public:
  LabelEx(QWidget* parent, const std::string& name, Rect place, const std::string& caption = {});

  const std::string& caption() const { return caption_; }
  void set_caption(const std::string& caption);

  bool shown() const { return !isHidden(); }
  void set_shown(bool shown) { setVisible(shown); }

 protected:
  void paint_control(QPainter& painter) override;

 private:
  std::string caption_;
};

}  // namespace tavu::ui
