// A skinned horizontal slider. Along its track it draws `third_position` as a light bar,
// `second_position` as a strong bar over it, and the thumb at `position`. A press on the track
// moves the thumb there and starts a drag. `position_changed` tells of the user's moves only;
// writes of `position` by the program raise nothing.
#pragma once

#include <string>

#include "platform/ui/control.h"
#include "platform/ui/event.h"

namespace tavu::ui {

class SliderbarEx : public Control {
 public:
  SliderbarEx(QWidget* parent, const std::string& name, Rect place, int maximum = 100);

  // Positions run from 0 to `maximum`; writes outside that range are held at its ends.
  int position() const { return position_; }
  void set_position(int position);
  int maximum() const { return maximum_; }
  // A maximum below 0 counts as 0; the three positions are brought into the new range.
  void set_maximum(int maximum);
  int second_position() const { return second_position_; }
  void set_second_position(int position);
  int third_position() const { return third_position_; }
  void set_third_position(int position);

  Event<> position_changed;
  // x and y of the press or release in the control.
  Event<int, int> left_button_pressed;
  Event<int, int> left_button_released;

 protected:
  void paint_control(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int clamped(int position) const;
  double x_of(int position) const;
  void move_thumb_to(double x);

  int position_ = 0;
  int maximum_ = 100;
  int second_position_ = 0;
  int third_position_ = 0;
  bool dragging_ = false;
};

}  // namespace tavu::ui
