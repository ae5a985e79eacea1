/*
 * Paints a horizontal track with two filled bars and a round thumb, and turns left-button presses
 * and drags into thumb moves. Every setter clamps into 0..maximum_ and repaints. x_of maps a
 * position to the thumb centre's x for painting, and move_thumb_to maps a mouse x back to a
 * position, raising position_changed only for those user moves. A left press sets dragging_, so
 * later mouse moves keep following the pointer until the left button is released.
 */
#include "platform/ui/sliderbar_ex.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/ui/skin.h"

namespace tavu::ui {

namespace {
// The track's ends are inset by this radius, so the thumb's circle stays whole inside the control
// at either end.
constexpr double kThumbRadius = 6;
constexpr double kTrackHeight = 4;
}  // namespace

SliderbarEx::SliderbarEx(QWidget* parent, const std::string& name, Rect place, int maximum)
    : Control(parent, name, place), maximum_(std::max(maximum, 0)) {
  setCursor(Qt::PointingHandCursor);
}

int SliderbarEx::clamped(int position) const {
  // std::clamp needs a low bound no greater than the high one; maximum_ is never negative because
  // the constructor and set_maximum both take the max with 0.
  return std::clamp(position, 0, maximum_);
}

// Setters repaint only on a change: the progress timer sets the same position twice a second.
void SliderbarEx::set_position(int position) {
  position = clamped(position);
  if (position == position_) return;
  position_ = position;
  update();
}

void SliderbarEx::set_maximum(int maximum) {
  maximum_ = std::max(maximum, 0);
  // Lowering the maximum pulls the positions in: with maximum 100 → 50, a position of 80 becomes
  // 50.
  position_ = clamped(position_);
  second_position_ = clamped(second_position_);
  third_position_ = clamped(third_position_);
  update();
}

void SliderbarEx::set_second_position(int position) {
  position = clamped(position);
  if (position == second_position_) return;
  second_position_ = position;
  update();
}

void SliderbarEx::set_third_position(int position) {
  position = clamped(position);
  if (position == third_position_) return;
  third_position_ = position;
  update();
}

// The thumb's centre runs from one radius inside the left end to one radius inside the right.
double SliderbarEx::x_of(int position) const {
  const double span = std::max(width() - 2 * kThumbRadius, 0.0);
  // Example: width 112 gives span 100; with maximum 50, position 25 lands at 6 + 50 = 56. A
  // maximum of 0 puts every position at the left end and avoids a division by zero.
  return kThumbRadius + (maximum_ == 0 ? 0 : span * position / maximum_);
}

void SliderbarEx::move_thumb_to(double x) {
  const double span = width() - 2 * kThumbRadius;
  // Inverse of x_of: with x 56 and width 112, (56 − 6) / 100 = 0.5, and lround(0.5 × 50) = 25. An
  // x past either end clamps to 0 or 1, and a control too narrow for the thumb always yields 0.
  const double fraction = span > 0 ? std::clamp((x - kThumbRadius) / span, 0.0, 1.0) : 0.0;
  const int position = static_cast<int>(std::lround(fraction * maximum_));
  // A drag that stays within one step raises nothing.
  if (position == position_) return;
  position_ = position;
  update();
  position_changed.raise();
}

void SliderbarEx::paint_control(QPainter& painter) {
  const double mid = height() / 2.0;
  const double left = x_of(0);
  auto bar = [&](int up_to, const QColor& colour) {
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(left, mid - kTrackHeight / 2, x_of(up_to) - left, kTrackHeight),
                            2, 2);
  };
  painter.setPen(Qt::NoPen);
  // The full track is painted first, then the light third bar, then the strong second bar over it.
  // Each bar starts at x_of(0), so where third is below second the strong bar hides it.
  bar(maximum_, skin_colour::kTrack);
  bar(third_position_, skin_colour::kAccentLight);
  bar(second_position_, skin_colour::kAccent);
  painter.setBrush(QColor(255, 255, 255));
  painter.setPen(QPen(skin_colour::kAccent, 1.5));
  // The thumb is drawn last, over the bars. Its radius is one less than kThumbRadius, which leaves
  // room for the 1.5 pen.
  painter.drawEllipse(QPointF(x_of(position_), mid), kThumbRadius - 1, kThumbRadius - 1);
}

void SliderbarEx::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  const QPoint at = event->position().toPoint();
  dragging_ = true;
  // The press is raised before the move, so handlers see it before any position_changed it causes.
  left_button_pressed.raise(at.x(), at.y());
  move_thumb_to(event->position().x());
}

void SliderbarEx::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) move_thumb_to(event->position().x());
}

void SliderbarEx::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  // Clearing this ends the drag; later moves no longer move the thumb.
  dragging_ = false;
  const QPoint at = event->position().toPoint();
  left_button_released.raise(at.x(), at.y());
}

}  // namespace tavu::ui
