/*
 * Draws skinned text eight times at one-pixel offsets in the halo colour, then once on top in the
 * text colour. Decodes picture bytes through QImageReader under a pixel limit, and fits pictures
 * into boxes keeping their proportions.
 */
#include "platform/ui/skin.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QRect>

#include "platform/ui/shown_text.h"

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

void draw_skin_text(QPainter& painter, const QRect& box, int flags, std::string_view text) {
  painter.setFont(skin_font());
  // Only the first kShownTextLimit units are elided, so the cost of a paint does not grow with a
  // megabyte-long text.
  const QString shown =
      painter.fontMetrics().elidedText(shown_text(text), Qt::ElideRight, box.width());
  painter.setPen(skin_colour::kHalo);
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx != 0 || dy != 0) painter.drawText(box.translated(dx, dy), flags, shown);
    }
  }
  painter.setPen(skin_colour::kText);
  painter.drawText(box, flags, shown);
}

QImage image_from_bytes(const ByteSet& bytes) {
  if (bytes.empty()) return {};
  // fromRawData does not copy, so the buffer and the reader read `bytes` in place, and `bytes`
  // must live until read() returns, as it does here.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer source(&data);
  source.open(QIODevice::ReadOnly);
  QImageReader reader(&source);
  // A few kilobytes may declare a picture of billions of pixels: the size the header declares is
  // checked before anything is decoded, and the decoder's own allocations are bounded too, for
  // formats whose size shows only while decoding.
  const QSize declared = reader.size();
  // An invalid size, as when the header declares none, skips this check and leaves only the
  // allocation limit below.
  if (declared.isValid() &&
      static_cast<qint64>(declared.width()) * declared.height() > kMaxPicturePixels) {
    return {};
  }
  // setAllocationLimit takes megabytes: 48 × 2^20 pixels × 4 bytes / 2^20 = 192.
  reader.setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)));
  return reader.read();
}

QPixmap picture_from_bytes(const ByteSet& bytes) {
  return QPixmap::fromImage(image_from_bytes(bytes));
}

void draw_picture_fitted(QPainter& painter, const QRect& box, const QPixmap& picture) {
  if (picture.isNull() || box.isEmpty()) return;
  // Example: a 100×50 picture in a 40×40 box scales to 40×20 and is centred with 10 pixels free
  // above and below.
  QSize size = picture.size().scaled(box.size(), Qt::KeepAspectRatio);
  QRect target(QPoint(0, 0), size);
  target.moveCenter(box.center());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(target, picture);
}

}  // namespace tavu::ui
