// UTF-8 and UTF-16 text as tags and web pages bring it. Unicode tag values are widened to
// UTF-16LE and narrowed from there to local text, which on this system is UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/bytes.h"

namespace tavu {

// The UTF-8 bytes before the first zero byte as UTF-16LE units followed by one zero unit; empty
// when there is no text. Invalid sequences become U+FFFD.
ByteSet utf8_to_utf16(const ByteSet& bytes);

// UTF-16LE units up to the first zero unit or the end of the array, as UTF-8 text. Surrogate
// pairs are combined; a lone surrogate becomes U+FFFD and an odd last byte is dropped.
std::string utf16_to_local_text(const ByteSet& bytes);

// Exactly utf16_to_local_text(utf8_to_utf16(bytes)), without the trip through UTF-16: the bytes
// before the first zero byte, each broken sequence replaced by U+FFFD.
std::string utf8_to_local_text(std::string_view bytes);

}  // namespace tavu
