// The pictures that stand for music: the window icon and the playlist's song icons.
#pragma once

#include <QImage>

namespace tavu {

inline constexpr int kWindowIconSide = 32;
inline constexpr int kSongIconWidth = 28;
inline constexpr int kSongIconHeight = 31;
inline constexpr int kSongIconVariants = 3;

// A rounded blue tile with two beamed white notes.
QImage draw_window_icon();

// Song icon `variant` 1..kSongIconVariants: a coloured sheet with a folded corner, each variant in
// its own colour with its own white sign.
QImage draw_song_icon(int variant);

}  // namespace tavu
