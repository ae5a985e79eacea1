// Placeholder until the drawn artwork lands: every picture is empty.
#include "player/art/artwork.h"

namespace tavu {

namespace {
const ByteSet kNone;
}

const ByteSet& window_icon() {
  return kNone;
}
const ByteSet& stop_icon() {
  return kNone;
}
const ByteSet& play_icon() {
  return kNone;
}
const ByteSet& pause_icon() {
  return kNone;
}
const ByteSet& default_background() {
  return kNone;
}
const ByteSet& row_picture(int) {
  return kNone;
}

}  // namespace tavu
