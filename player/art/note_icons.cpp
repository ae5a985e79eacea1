/*
 * Paints the window icon and the three song icons on transparent canvases. Each icon is layered
 * bottom to top: a dark outer shape or shadow, a gradient body, a light highlight or flap, then a
 * white glyph over a faint shadow copy shifted down. Song icons take their colours from a table
 * and their sign from a switch, both chosen by variant.
 */
#include "player/art/note_icons.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "player/art/canvas.h"
#include "player/art/music_note.h"

namespace tavu {

namespace {

struct SongStyle {
  QColor top;
  QColor bottom;
};

// Entry i serves variant i + 1: top starts the sheet's gradient and lightens the flap, while
// bottom ends it and, darkened, outlines both.
const SongStyle kSongStyles[kSongIconVariants] = {
    {QColor(0x5f, 0xa8, 0xf5), QColor(0x1f, 0x62, 0xc8)},
    {QColor(0x5c, 0xcf, 0x95), QColor(0x1c, 0x8c, 0x58)},
    {QColor(0xfb, 0xb2, 0x55), QColor(0xdd, 0x64, 0x17)},
};

// A sheet with its top-right corner folded down, the other corners slightly rounded.
QPainterPath sheet_path(const QRectF& r, double fold, double corner) {
  QPainterPath sheet;
  sheet.moveTo(r.left() + corner, r.top());
  sheet.lineTo(r.right() - fold, r.top());
  sheet.lineTo(r.right(), r.top() + fold);
  sheet.lineTo(r.right(), r.bottom() - corner);
  sheet.quadTo(r.bottomRight(), QPointF(r.right() - corner, r.bottom()));
  sheet.lineTo(r.left() + corner, r.bottom());
  sheet.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - corner));
  sheet.lineTo(r.left(), r.top() + corner);
  sheet.quadTo(r.topLeft(), QPointF(r.left() + corner, r.top()));
  sheet.closeSubpath();
  return sheet;
}

// A level meter: rounded white bars of varied heights standing on one baseline.
QPainterPath meter_path(const QRectF& box) {
  const double heights[] = {0.45, 0.85, 1.0, 0.6};
  const double bar = 2;
  // Four bars leave three gaps, and step runs from one bar's left edge to the next, so the last
  // bar ends at the box's right edge; a box width of 14 gives a step of 4 and bars at x 7, 11, 15
  // and 19.
  const double step = (box.width() - bar) / 3;
  QPainterPath meter;
  for (int i = 0; i < 4; ++i) {
    // Heights are rounded so that bar tops sit on whole pixels; with a height of 12 they come to
    // 5, 10, 12 and 7.
    const double h = std::round(box.height() * heights[i]);
    meter.addRoundedRect(QRectF(std::round(box.left() + i * step), box.bottom() - h, bar, h), 1, 1);
  }
  return meter;
}

}  // namespace

QImage draw_window_icon() {
  QImage image = blank_canvas(kWindowIconSide, kWindowIconSide);
  QPainter painter(&image);
  smooth(painter);

  const QRectF tile(1, 1, 30, 30);
  QLinearGradient body(tile.topLeft(), tile.bottomLeft());
  body.setColorAt(0, QColor(0x66, 0xb6, 0xff));
  body.setColorAt(1, QColor(0x27, 0x55, 0xd6));
  // The darker tile goes down first and the gradient body one pixel inside it, leaving a one-pixel
  // rim.
  painter.setBrush(QColor(0x1d, 0x44, 0xa8));
  painter.drawRoundedRect(tile, 7, 7);
  painter.setBrush(body);
  painter.drawRoundedRect(tile.adjusted(1, 1, -1, -1), 6, 6);

  const QRectF gloss(tile.left() + 2, tile.top() + 2, tile.width() - 4, tile.height() * 0.42);
  QLinearGradient shine(gloss.topLeft(), gloss.bottomLeft());
  shine.setColorAt(0, QColor(255, 255, 255, 110));
  shine.setColorAt(1, QColor(255, 255, 255, 0));
  painter.setBrush(shine);
  painter.drawRoundedRect(gloss, 5, 5);

  const QPainterPath note = note_path(NoteShape::beamed_pair, QRectF(7, 6.5, 18, 19));
  painter.fillPath(note.translated(0, 0.8), QColor(0, 0, 0, 60));
  painter.fillPath(note, Qt::white);
  return image;
}

QImage draw_song_icon(int variant) {
  // Out-of-range variants are clamped for the colours, so 0 becomes 1 and 7 becomes 3, but the
  // switch below still sees the raw value, so those variants get the meter sign.
  const SongStyle& style = kSongStyles[std::clamp(variant, 1, kSongIconVariants) - 1];
  QImage image = blank_canvas(kSongIconWidth, kSongIconHeight);
  QPainter painter(&image);
  smooth(painter);

  const QRectF page(3.5, 1.5, 21, 28);
  const double fold = 7;
  const QPainterPath sheet = sheet_path(page, fold, 2);
  QLinearGradient body(page.topLeft(), page.bottomLeft());
  body.setColorAt(0, style.top);
  body.setColorAt(1, style.bottom);
  // The shadow copy is painted first, one pixel lower, so the sheet covers all of it but its
  // bottom edge.
  painter.fillPath(sheet.translated(0, 1), QColor(0, 0, 0, 40));
  painter.fillPath(sheet, body);
  painter.strokePath(sheet, QPen(style.bottom.darker(125), 1));

  // The folded flap, lighter than the sheet, with its edge outlined.
  QPainterPath flap;
  flap.moveTo(page.right() - fold, page.top());
  flap.lineTo(page.right() - fold, page.top() + fold - 1);
  flap.quadTo(QPointF(page.right() - fold, page.top() + fold),
              QPointF(page.right() - fold + 1, page.top() + fold));
  flap.lineTo(page.right(), page.top() + fold);
  flap.closeSubpath();
  painter.fillPath(flap, style.top.lighter(135));
  painter.strokePath(flap, QPen(style.bottom.darker(125), 1));

  const QRectF sign(7.5, 11, 13, 14);
  QPainterPath glyph;
  switch (variant) {
    case 1:
      glyph = note_path(NoteShape::eighth, sign);
      break;
    case 2:
      glyph = note_path(NoteShape::beamed_pair, sign);
      break;
    default:
      glyph = meter_path(QRectF(7, 12, 14, 12));
      break;
  }
  painter.fillPath(glyph.translated(0, 0.7), QColor(0, 0, 0, 50));
  painter.fillPath(glyph, Qt::white);
  return image;
}

}  // namespace tavu
