#include "platform/ui/skin.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>

namespace tavu::ui {

QFont skin_font() {
  QFont font;
  font.setFamilies({"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback", "DejaVu Sans",
                    "sans-serif"});
  font.setPixelSize(12);
  return font;
}

void use_skin_font_everywhere() {
  QApplication::setFont(skin_font());
}

void draw_skin_text(QPainter& painter, const QRect& box, int flags, const QString& text) {
  painter.setFont(skin_font());
  const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, box.width());
  painter.setPen(skin_colour::kHalo);
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx != 0 || dy != 0) painter.drawText(box.translated(dx, dy), flags, shown);
    }
  }
  painter.setPen(skin_colour::kText);
  painter.drawText(box, flags, shown);
}

QPixmap picture_from_bytes(const ByteSet& bytes) {
  QPixmap picture;
  if (!bytes.empty()) picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
  return picture;
}

void draw_picture_fitted(QPainter& painter, const QRect& box, const QPixmap& picture) {
  if (picture.isNull() || box.isEmpty()) return;
  QSize size = picture.size().scaled(box.size(), Qt::KeepAspectRatio);
  QRect target(QPoint(0, 0), size);
  target.moveCenter(box.center());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(target, picture);
}

}  // namespace tavu::ui
