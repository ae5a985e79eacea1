// The glossy round buttons of the transport and the playlist rows.
#pragma once

#include <QColor>
#include <QImage>

namespace tavu {

enum class ButtonGlyph { play, pause, stop, cross };

// The disc's gradient, from its top to its bottom.
struct ButtonColours {
  QColor top;
  QColor bottom;
};

inline const ButtonColours kBlueButton{QColor(0x5c, 0xb0, 0xf8), QColor(0x17, 0x5c, 0xc9)};
inline const ButtonColours kRedButton{QColor(0xf4, 0x7a, 0x6c), QColor(0xc4, 0x2a, 0x22)};

// A square picture of `canvas` pixels with a centred disc of `diameter` pixels bearing a white
// glyph.
QImage draw_round_button(int canvas, double diameter, const ButtonColours& colours,
                         ButtonGlyph glyph);

}  // namespace tavu
