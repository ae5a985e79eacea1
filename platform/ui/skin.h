// The look shared by every skinned control: the font, the colours and the helpers that draw text
// and pictures. Text gets a light halo so it stays legible over any background picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <string>
#include <string_view>

#include "platform/runtime/bytes.h"

class QPainter;
class QRect;

namespace tavu::ui {

inline QString qt_text(const std::string& text) {
  return QString::fromStdString(text);
}

// The skin's font: a CJK-capable sans-serif family first, so Chinese texts render everywhere.
QFont skin_font();
// Makes the skin's font the application's default (dialogs and message boxes included).
void use_skin_font_everywhere();

namespace skin_colour {
inline const QColor kText{0x16, 0x2e, 0x4a};
inline const QColor kHalo{255, 255, 255, 170};
inline const QColor kAccent{0x2f, 0x7f, 0xd8};
inline const QColor kAccentLight{0xa9, 0xcd, 0xf2};
inline const QColor kPanel{255, 255, 255, 150};
inline const QColor kBorder{0x2a, 0x55, 0x85, 120};
inline const QColor kTrack{0x2a, 0x55, 0x85, 60};
}  // namespace skin_colour

// UTF-8 `text` in the skin's text colour with its halo; `flags` are Qt::AlignmentFlag values.
// Text that does not fit is cut with an ellipsis; of a very long text only its start is laid out.
void draw_skin_text(QPainter& painter, const QRect& box, int flags, std::string_view text);

// The most pixels a picture may have: an 8K screen's or a 48-megapixel camera's picture, 192 MiB
// once decoded.
inline constexpr qint64 kMaxPicturePixels = qint64{48} << 20;

// The picture held by `bytes` (PNG, ICO, BMP, GIF or JPEG); a null image for empty bytes, bytes
// that are no picture, or a picture of more than kMaxPicturePixels. Usable on any thread.
QImage image_from_bytes(const ByteSet& bytes);
// The same as a pixmap, for the UI thread.
QPixmap picture_from_bytes(const ByteSet& bytes);

// Draws `picture` scaled into `box` keeping its proportions, centred; a null picture draws nothing.
void draw_picture_fitted(QPainter& painter, const QRect& box, const QPixmap& picture);

}  // namespace tavu::ui
