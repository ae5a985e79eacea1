// The player's own artwork, drawn by this program (artwork_files.h) and embedded by the build: the
// window icon, the built-in background, the transport icons and the playlist's row pictures, as
// the constant files the program holds.
#pragma once

#include "platform/runtime/bytes.h"

namespace tavu {

// ICO files, one 32 x 32 image of 32 bits per pixel, 4286 bytes each.
const ByteSet& window_icon();
const ByteSet& stop_icon();
const ByteSet& play_icon();   // a blue round button with a white triangle
const ByteSet& pause_icon();  // the same button with two white bars

// The main window's built-in background picture (PNG).
const ByteSet& default_background();

// PNG row pictures k = 1..5: three song icons (28 x 31), the play icon and the remove icon
// (32 x 32). Any other k gives an empty array.
const ByteSet& row_picture(int k);

}  // namespace tavu
