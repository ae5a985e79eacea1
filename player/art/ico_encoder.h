// Writes a picture as a Windows icon file holding one 32-bit image.
#pragma once

#include <QImage>

#include "platform/runtime/bytes.h"

namespace tavu {

// An ICO file with one uncompressed 32 bits-per-pixel image of `image`'s size (at most 256 x 256):
// directory, directory entry, bitmap header, bottom-up BGRA rows and the AND mask, in which fully
// transparent pixels are marked. A 32 x 32 picture gives 4286 bytes. A null or oversized image
// gives an empty array.
ByteSet encode_ico(const QImage& image);

}  // namespace tavu
