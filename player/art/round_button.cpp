#include "player/art/round_button.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <cmath>

#include "player/art/canvas.h"

namespace tavu {

namespace {

// Rounds the corners of a shape by growing it with a round-joined outline of `width`.
QPainterPath rounded(const QPainterPath& shape, double width) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setJoinStyle(Qt::RoundJoin);
  stroker.setCapStyle(Qt::RoundCap);
  return shape.united(stroker.createStroke(shape)).simplified();
}

// A box centred on `centre` whose edges lie on whole pixels, so that bars and squares stay crisp
// at small sizes and keep their symmetry about the centre.
QRectF snapped_box(QPointF centre, double w, double h) {
  const double left = std::round(centre.x() - w / 2);
  const double top = std::round(centre.y() - h / 2);
  return QRectF(QPointF(left, top), QPointF(2 * centre.x() - left, 2 * centre.y() - top));
}

QPainterPath glyph_path(ButtonGlyph glyph, QPointF c, double d) {
  QPainterPath path;
  switch (glyph) {
    case ButtonGlyph::play: {
      // Centred on its centroid, which looks balanced inside a circle.
      const double w = 0.32 * d;
      const double h = 0.36 * d;
      QPolygonF triangle;
      triangle << QPointF(c.x() - w / 3, c.y() - h / 2) << QPointF(c.x() - w / 3, c.y() + h / 2)
               << QPointF(c.x() + 2 * w / 3, c.y());
      path.addPolygon(triangle);
      path.closeSubpath();
      return rounded(path, 0.08 * d);
    }
    case ButtonGlyph::pause: {
      const double bar = std::round(0.14 * d);
      const double gap = std::round(0.13 * d);
      const double h = 0.42 * d;
      const double offset = (bar + gap) / 2;
      path.addRoundedRect(snapped_box(c - QPointF(offset, 0), bar, h), 0.03 * d, 0.03 * d);
      path.addRoundedRect(snapped_box(c + QPointF(offset, 0), bar, h), 0.03 * d, 0.03 * d);
      return path;
    }
    case ButtonGlyph::stop: {
      const double side = 0.36 * d;
      path.addRoundedRect(snapped_box(c, side, side), 0.06 * d, 0.06 * d);
      return path;
    }
    case ButtonGlyph::cross: {
      const double arm = 0.16 * d;
      path.moveTo(c + QPointF(-arm, -arm));
      path.lineTo(c + QPointF(arm, arm));
      path.moveTo(c + QPointF(arm, -arm));
      path.lineTo(c + QPointF(-arm, arm));
      QPainterPathStroker stroker;
      stroker.setWidth(0.11 * d);
      stroker.setCapStyle(Qt::RoundCap);
      return stroker.createStroke(path).simplified();
    }
  }
  return path;
}

}  // namespace

QImage draw_round_button(int canvas, double diameter, const ButtonColours& colours,
                         ButtonGlyph glyph) {
  QImage image = blank_canvas(canvas, canvas);
  QPainter painter(&image);
  smooth(painter);

  const QPointF centre(canvas / 2.0, canvas / 2.0);
  const double d = diameter;
  const QRectF disc(centre.x() - d / 2, centre.y() - d / 2, d, d);

  // A darker rim keeps the button's edge visible on light and dark backgrounds alike.
  painter.setBrush(colours.bottom.darker(130));
  painter.drawEllipse(disc);
  QLinearGradient body(disc.topLeft(), disc.bottomLeft());
  body.setColorAt(0, colours.top);
  body.setColorAt(1, colours.bottom);
  painter.setBrush(body);
  painter.drawEllipse(disc.adjusted(1, 1, -1, -1));

  // Gloss over the upper half, fading out toward the middle.
  const QRectF gloss(disc.left() + 0.17 * d, disc.top() + 0.07 * d, 0.66 * d, 0.44 * d);
  QLinearGradient shine(gloss.topLeft(), gloss.bottomLeft());
  shine.setColorAt(0, QColor(255, 255, 255, 130));
  shine.setColorAt(1, QColor(255, 255, 255, 0));
  painter.setBrush(shine);
  painter.drawEllipse(gloss);

  const QPainterPath shape = glyph_path(glyph, centre, d);
  painter.fillPath(shape.translated(0, 0.04 * d), QColor(0, 0, 0, 60));
  painter.fillPath(shape, Qt::white);
  return image;
}

}  // namespace tavu
