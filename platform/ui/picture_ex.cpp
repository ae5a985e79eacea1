/*
 * Keeps the written bytes next to the pixmap they decode to, repaints on each write, and draws
 * that pixmap scaled to fit the control.
 */
#include "platform/ui/picture_ex.h"

#include <QPainter>

#include "platform/ui/skin.h"

namespace tavu::ui {

PictureEx::PictureEx(QWidget* parent, const std::string& name, Rect place)
    : Control(parent, name, place) {
  make_clickable();
}

void PictureEx::set_shown_image(const ByteSet& image) {
  shown_image_ = image;
  picture_ = picture_from_bytes(image);
  update();
}

void PictureEx::paint_control(QPainter& painter) {
  // A pressed picture button sinks by one pixel.
  draw_picture_fitted(painter, rect().translated(0, is_pressed() ? 1 : 0), picture_);
}

}  // namespace tavu::ui
