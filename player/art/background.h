// The main window's built-in background.
#pragma once

#include <QImage>

namespace tavu {

inline constexpr int kBackgroundWidth = 420;
inline constexpr int kBackgroundHeight = 422;

// A pale blue vertical gradient with soft light spots and two gentle waves near the bottom. It
// has no sharp detail, so it stays calm when the window stretches it, and it is light enough
// everywhere for dark text.
QImage draw_background();

}  // namespace tavu
