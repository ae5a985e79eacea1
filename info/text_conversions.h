// Unicode tag texts to the local (UTF-8) text and back.
#pragma once

#include <string>

#include "platform/runtime/bytes.h"

namespace tavu {

// UTF-8 bytes up to the first zero byte as UTF-16LE units with a zero unit after them; an empty
// text gives no bytes.
ByteSet utf8_to_utf16(const ByteSet& bytes);
// UTF-16LE units up to the first zero unit or the end of the input as local text; invalid units
// become U+FFFD.
std::string utf16_to_local_text(const ByteSet& bytes);

}  // namespace tavu
