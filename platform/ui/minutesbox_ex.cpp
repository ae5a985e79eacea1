/*
 * Paints a rounded translucent panel with a border, leaving the top kTopBand pixels unpainted.
 */
#include "platform/ui/minutesbox_ex.h"

#include <QPainter>

#include "platform/ui/skin.h"

namespace tavu::ui {

MinutesboxEx::MinutesboxEx(QWidget* parent, const std::string& name, Rect place)
    : Control(parent, name, place) {}

void MinutesboxEx::paint_control(QPainter& painter) {
  // Half-pixel insets put the one-pixel border on whole pixels inside the control.
  const QRectF panel = QRectF(rect()).adjusted(0.5, kTopBand + 0.5, -0.5, -0.5);
  painter.setPen(skin_colour::kBorder);
  painter.setBrush(skin_colour::kPanel);
  painter.drawRoundedRect(panel, 6, 6);
}

}  // namespace tavu::ui
