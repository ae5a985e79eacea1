// The surface every picture of the artwork is drawn on.
#pragma once

#include <QImage>
#include <QPainter>

namespace tavu {

// A fully transparent picture of w x h pixels, ready for antialiased drawing.
inline QImage blank_canvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

inline void smooth(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
}

}  // namespace tavu
