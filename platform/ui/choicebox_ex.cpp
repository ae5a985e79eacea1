/*
 * Paints a check box with its caption; each completed click flips check_state before raising
 * clicked, while set_check_state only repaints.
 */
#include "platform/ui/choicebox_ex.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/ui/skin.h"

namespace tavu::ui {

ChoiceboxEx::ChoiceboxEx(QWidget* parent, const std::string& name, Rect place,
                         const std::string& caption)
    : Control(parent, name, place), caption_(caption) {
  make_clickable();
}

void ChoiceboxEx::set_caption(const std::string& caption) {
  caption_ = caption;
  update();
}

void ChoiceboxEx::set_check_state(bool checked) {
  check_state_ = checked;
  update();
}

void ChoiceboxEx::clicked_at(QPoint) {
  // Toggling first lets the handler read the new state.
  set_check_state(!check_state_);
  clicked.raise();
}

void ChoiceboxEx::paint_control(QPainter& painter) {
  // The box is at most 14 pixels high and leaves a pixel above and below: a height of 20 gives
  // side 14 and a top of 3.
  const double side = std::min(height() - 2, 14);
  const QRectF box(1.5, (height() - side) / 2, side, side);
  painter.setPen(QPen(skin_colour::kAccent, 1.2));
  painter.setBrush(check_state_ ? skin_colour::kAccent : QColor(255, 255, 255, 220));
  painter.drawRoundedRect(box, 3, 3);
  if (check_state_) {
    QPainterPath tick;
    // The tick's points are fractions of side, so it scales with the box.
    tick.moveTo(box.left() + side * 0.22, box.top() + side * 0.52);
    tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.72);
    tick.lineTo(box.left() + side * 0.78, box.top() + side * 0.3);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
  }
  // With side 14 the box ends at 15.5, so the caption starts at 20.
  const int text_left = static_cast<int>(box.right()) + 5;
  draw_skin_text(painter, rect().adjusted(text_left, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                 caption_);
}

}  // namespace tavu::ui
