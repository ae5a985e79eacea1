/*
 * Paints a push button whose fill follows press and hover, and raises clicked through Control's
 * click handling.
 */
#include "platform/ui/button_ex.h"

#include <QPainter>

#include "platform/ui/skin.h"

namespace tavu::ui {

ButtonEx::ButtonEx(QWidget* parent, const std::string& name, Rect place, const std::string& caption)
    : Control(parent, name, place), caption_(caption) {
  make_clickable();
}

void ButtonEx::set_caption(const std::string& caption) {
  caption_ = caption;
  update();
}

void ButtonEx::paint_control(QPainter& painter) {
  // The half-pixel inset puts the one-pixel border on whole pixels under antialiasing.
  const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient fill(face.topLeft(), face.bottomLeft());
  // Pressing changes the top colour of the gradient, hovering its bottom colour.
  fill.setColorAt(0, is_pressed() ? skin_colour::kAccentLight : QColor(255, 255, 255, 235));
  fill.setColorAt(1, hovered_ ? skin_colour::kAccentLight : QColor(0xdd, 0xe9, 0xf6, 235));
  painter.setBrush(fill);
  painter.setPen(skin_colour::kBorder);
  painter.drawRoundedRect(face, 4, 4);
  // The caption drops one pixel while the button is pressed.
  draw_skin_text(painter, rect().translated(0, is_pressed() ? 1 : 0), Qt::AlignCenter, caption_);
}

void ButtonEx::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void ButtonEx::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

}  // namespace tavu::ui
