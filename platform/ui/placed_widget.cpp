/*
 * Takes the Qt object name and the geometry from a form's name and Rect, and changes one edge or
 * one dimension at a time while keeping the others; a negative width or height becomes 0.
 */
#include "platform/ui/placed_widget.h"

#include <algorithm>

#include "platform/ui/skin.h"

namespace tavu::ui {

PlacedWidget::PlacedWidget(QWidget* parent, const std::string& name, Rect place) : QWidget(parent) {
  setObjectName(qt_text(name));
  setGeometry(place.left, place.top, std::max(place.width, 0), std::max(place.height, 0));
}

std::string PlacedWidget::name() const {
  return objectName().toStdString();
}

void PlacedWidget::set_left_edge(int left) {
  move(left, y());
}
void PlacedWidget::set_top_edge(int top) {
  move(x(), top);
}
void PlacedWidget::set_outer_width(int width) {
  resize(std::max(width, 0), height());
}
void PlacedWidget::set_outer_height(int height) {
  resize(width(), std::max(height, 0));
}

}  // namespace tavu::ui
