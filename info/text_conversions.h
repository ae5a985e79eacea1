// UTF-8 and UTF-16 text as tags and web pages bring it. Unicode tag values are widened to
// UTF-16LE and narrowed from there to local text, which on this system is UTF-8.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/runtime/bytes.h"

namespace tavu {

// The UTF-8 bytes before the first zero byte as UTF-16LE units followed by one zero unit; empty
// when there is no text. Invalid sequences become U+FFFD.
ByteSet utf8_to_utf16(const ByteSet& bytes);

// The conversions below keep at most `most_bytes` of UTF-8, the text cut after its last whole
// character that fits; they stop converting there, so a huge field costs no more than the kept
// part. The readers pass kMostKeptTextBytes (reader_limits.h).
constexpr std::size_t kWholeText = std::numeric_limits<std::size_t>::max();

// UTF-16LE units up to the first zero unit or the end of the array, as UTF-8 text. Surrogate
// pairs are combined; a lone surrogate becomes U+FFFD and an odd last byte is dropped.
std::string utf16_to_local_text(const ByteSet& bytes, std::size_t most_bytes = kWholeText);

// Exactly utf16_to_local_text(utf8_to_utf16(bytes)), without the trip through UTF-16: the bytes
// before the first zero byte, each broken sequence replaced by U+FFFD.
std::string utf8_to_local_text(std::string_view bytes, std::size_t most_bytes = kWholeText);

// Local text (platform/runtime/text.h) as a reader keeps it: at most kMostKeptTextBytes.
std::string kept_local_text(std::string_view bytes);
// The same of the bytes before the first zero byte, as value_to_text takes them.
std::string kept_value_text(const ByteSet& bytes);

}  // namespace tavu
