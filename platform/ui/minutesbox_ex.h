// A skinned group box: a translucent panel whose child controls are placed relative to it. Like
// the form's group boxes it keeps a band at its top free, so its panel starts below that band.
#pragma once

#include <string>

#include "platform/ui/control.h"

namespace tavu::ui {

class MinutesboxEx : public Control {
 public:
  MinutesboxEx(QWidget* parent, const std::string& name, Rect place);

  // The free band at the top of the box, in pixels.
  static constexpr int kTopBand = 12;

 protected:
  void paint_control(QPainter& painter) override;
};

}  // namespace tavu::ui
