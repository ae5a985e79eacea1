// A picture that takes long to decode though its file is small: a flat grey progressive JPEG of
// `side` x `side` pixels whose first AC scan comes `repeats` more times. Every scan walks all the
// picture's blocks however few bytes it holds, so each repeat (about a hundred bytes) costs a
// walk over the whole picture: at 7000 x 7000 pixels and 20,000 repeats, minutes.
#pragma once

#include "platform/runtime/bytes.h"

namespace tavu::test {

ByteSet slow_jpeg(int side, int repeats);

}  // namespace tavu::test
