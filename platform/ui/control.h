// The base of every skinned control: a placed widget drawn with an opacity (`alpha`) over the
// window's background, and the press-and-release click that several controls act on.
#pragma once

#include <QPoint>
#include <QRegion>

#include "platform/ui/placed_widget.h"

class QPainter;

namespace tavu::ui {

class Control : public PlacedWidget {
 public:
  Control(QWidget* parent, const std::string& name, Rect place)
      : PlacedWidget(parent, name, place) {}

  // 0 (invisible) .. 255 (opaque); values outside that range are held at its ends.
  int alpha() const { return alpha_; }
  void set_alpha(int alpha);

 protected:
  // Draws the control's own face; the painter already carries the control's opacity.
  virtual void paint_control(QPainter& painter) = 0;
  // During paint_control: the part of the control being drawn. What lies outside it is clipped
  // away, so a control with much to draw may leave it out.
  const QRegion& painted_area() const { return painted_area_; }

  // Controls that act on a click (a left press and a release on the control) call this once;
  // the release then calls clicked_at with its place in the control.
  void make_clickable();
  virtual void clicked_at(QPoint) {}
  // Whether the left button went down on a clickable control and is still held.
  bool is_pressed() const { return pressed_; }

  void paintEvent(QPaintEvent* event) final;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int alpha_ = 255;
  QRegion painted_area_;
  bool clickable_ = false;
  bool pressed_ = false;
};

}  // namespace tavu::ui
