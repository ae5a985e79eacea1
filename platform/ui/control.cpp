/*
 * Paints every control at its alpha and turns a left press followed by a left release inside the
 * control into clicked_at; on non-clickable controls, and for other buttons, the mouse events are
 * ignored and go on to the parent.
 */
#include "platform/ui/control.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace tavu::ui {

void Control::set_alpha(int alpha) {
  alpha = std::clamp(alpha, 0, 255);
  // An unchanged value causes no repaint.
  if (alpha == alpha_) return;
  alpha_ = alpha;
  update();
}

void Control::make_clickable() {
  clickable_ = true;
  setCursor(Qt::PointingHandCursor);
}

void Control::mousePressEvent(QMouseEvent* event) {
  if (!clickable_ || event->button() != Qt::LeftButton) return event->ignore();
  pressed_ = true;
  update();
}

void Control::mouseReleaseEvent(QMouseEvent* event) {
  if (!clickable_ || event->button() != Qt::LeftButton) return event->ignore();
  const bool was_pressed = pressed_;
  // Any left release ends the press, even one outside the control, so the face stops showing
  // pressed.
  pressed_ = false;
  update();
  const QPoint at = event->position().toPoint();
  if (was_pressed && rect().contains(at)) clicked_at(at);
}

void Control::paintEvent(QPaintEvent* event) {
  // Stored before paint_control so that painted_area() is current while it draws.
  painted_area_ = event->region();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(alpha_ / 255.0);
  paint_control(painter);
}

}  // namespace tavu::ui
