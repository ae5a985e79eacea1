#include "player/art/background.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "player/art/canvas.h"

namespace tavu {

namespace {

void light_spot(QPainter& painter, QPointF centre, double radius, int alpha) {
  QRadialGradient glow(centre, radius);
  glow.setColorAt(0, QColor(255, 255, 255, alpha));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  painter.setBrush(glow);
  painter.drawEllipse(centre, radius, radius);
}

// A gentle curve across the whole width, starting at height y.
QPainterPath crest(double y, double rise) {
  const double w = kBackgroundWidth;
  QPainterPath line;
  line.moveTo(0, y);
  line.cubicTo(w * 0.3, y - rise, w * 0.65, y + rise, w, y - rise * 0.4);
  return line;
}

// A band from a wavy top edge down to the bottom of the picture, its crest lit by a thin line.
void wave(QPainter& painter, double y, double rise, QColor colour) {
  QPainterPath band = crest(y, rise);
  band.lineTo(kBackgroundWidth, kBackgroundHeight);
  band.lineTo(0, kBackgroundHeight);
  band.closeSubpath();
  painter.setBrush(colour);
  painter.drawPath(band);
  painter.strokePath(crest(y, rise), QPen(QColor(255, 255, 255, 150), 1.2));
}

}  // namespace

QImage draw_background() {
  QImage image = blank_canvas(kBackgroundWidth, kBackgroundHeight);
  QPainter painter(&image);
  smooth(painter);

  QLinearGradient sky(0, 0, 0, kBackgroundHeight);
  sky.setColorAt(0, QColor(0xf5, 0xf9, 0xfe));
  sky.setColorAt(0.55, QColor(0xe4, 0xee, 0xf9));
  sky.setColorAt(1, QColor(0xd2, 0xe2, 0xf3));
  painter.fillRect(image.rect(), sky);

  light_spot(painter, QPointF(350, 60), 130, 150);
  light_spot(painter, QPointF(40, 250), 150, 90);
  light_spot(painter, QPointF(260, 330), 110, 70);

  wave(painter, 340, 40, QColor(0x6a, 0xa6, 0xe6, 34));
  wave(painter, 372, 28, QColor(0x3f, 0x84, 0xd6, 28));
  return image;
}

}  // namespace tavu
