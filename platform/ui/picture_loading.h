// Pictures read and decoded off the UI thread: a large or crafted picture may take minutes to
// decode, and the window must neither wait for it nor hold the program's end.
#pragma once

#include <QImage>
#include <functional>

#include "platform/runtime/bytes.h"
#include "platform/runtime/seam.h"

class QObject;

namespace tavu::ui {

// Picture bytes and what they decode to: a null image when they give no picture.
struct LoadedPicture {
  ByteSet bytes;
  QImage image;
};

// Runs `read` and decodes the bytes it returns (image_from_bytes) on a thread of its own, and
// returns at once. `done` then gets the result on the UI thread, unless `context` has gone by then.
// Running out of memory, or of threads, gives empty bytes and no picture. Nobody waits for the
// thread: it touches only what it was given, so it may go on decoding while the program ends.
void load_picture_off_ui(const QObject* context, std::function<ByteSet()> read,
                         std::function<void(LoadedPicture)> done);

// Tests: runs on the loading thread after `read` and before the decode, so it may hold the decode
// until the test releases it.
extern Seam<void()> picture_decode_gate_seam;

}  // namespace tavu::ui
