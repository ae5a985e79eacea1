/*
 * Builds note outlines in a 100 x 100 design square and fits them into a caller's box. Each shape
 * unites ellipses, rectangles and curves into one path, which is then scaled and simplified.
 */
#include "player/art/music_note.h"

#include <QTransform>

namespace tavu {

namespace {

// Drawn in a 100 x 100 design square, then scaled.
constexpr double kDesign = 100;

QPainterPath note_head(QPointF centre, double rx, double ry) {
  QPainterPath head;
  head.addEllipse(QPointF(0, 0), rx, ry);
  // The head is made at the origin, so the -22 degree tilt turns it about its own centre before it
  // moves into place.
  return QTransform().translate(centre.x(), centre.y()).rotate(-22).map(head);
}

QPainterPath design_eighth() {
  QPainterPath note = note_head(QPointF(36, 80), 17, 12);
  QPainterPath stem;
  stem.addRect(QRectF(45, 8, 7, 72));
  QPainterPath flag;
  flag.moveTo(45, 8);
  flag.cubicTo(52, 22, 82, 26, 76, 62);
  flag.cubicTo(74, 46, 64, 36, 52, 34);
  flag.closeSubpath();
  return note.united(stem).united(flag);
}

QPainterPath design_beamed_pair() {
  QPainterPath note = note_head(QPointF(22, 80), 15, 11).united(note_head(QPointF(72, 70), 15, 11));
  QPainterPath stems;
  stems.addRect(QRectF(30, 20, 7, 58));
  stems.addRect(QRectF(80, 8, 7, 60));
  QPainterPath beam;
  beam.addPolygon(QPolygonF{QPointF(30, 18), QPointF(87, 6), QPointF(87, 22), QPointF(30, 34)});
  beam.closeSubpath();
  return note.united(stems).united(beam);
}

}  // namespace

QPainterPath note_path(NoteShape shape, const QRectF& box) {
  const QPainterPath design = shape == NoteShape::eighth ? design_eighth() : design_beamed_pair();
  // Width and height scale separately, so a box that is not square stretches the note; for the box
  // (7, 6.5, 18, 19), design x = 50 lands at 7 + 50 * 0.18 = 16.
  const QTransform fit = QTransform()
                             .translate(box.left(), box.top())
                             .scale(box.width() / kDesign, box.height() / kDesign);
  return fit.map(design).simplified();
}

}  // namespace tavu
