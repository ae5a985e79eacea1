// Texts of the run time: UTF-8 byte strings. Lengths and positions count bytes, positions are
// 1-based, and a search that finds nothing gives -1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/bytes.h"

namespace tavu {

// Removes ASCII blanks and the full-width blank U+3000 at both ends; tabs, CR and LF stay.
std::string text_trim_spaces(std::string_view text);

// Splits at `delimiter`: leading and inner empty pieces are kept, a trailing empty piece is not,
// and the empty text gives no pieces.
std::vector<std::string> text_split(std::string_view text, std::string_view delimiter = ",");

// 1-based position of `pattern` searching from `start` (below 1 means the beginning); with
// `ignore_case` only ASCII letters are folded.
std::int64_t text_find(std::string_view text, std::string_view pattern, std::int64_t start = 1,
                       bool ignore_case = false);
// 1-based position of the last occurrence of `pattern`.
std::int64_t text_find_last(std::string_view text, std::string_view pattern);

std::string text_lower_ascii(std::string_view text);
std::string text_left_part(std::string_view text, std::int64_t n);
std::string text_right_part(std::string_view text, std::int64_t n);
// n bytes from a 1-based start; empty when the start lies outside the text or n <= 0.
std::string text_middle_part(std::string_view text, std::int64_t start, std::int64_t n);
inline std::int64_t text_byte_count(std::string_view text) {
  return static_cast<std::int64_t>(text.size());
}

// Leading blanks and a sign, then decimal digits (full-width digits too) up to the first other
// character; no digits gives 0. Saturates at the 64-bit range.
std::int64_t value_to_integer(std::string_view text);

std::string value_to_text(std::int64_t value);
inline std::string value_to_text(int value) {
  return value_to_text(static_cast<std::int64_t>(value));
}
// A real in the "%.13g" form.
std::string value_to_text(double value);
// The bytes up to the first zero byte, taken as local text (see local_text_from_bytes).
std::string value_to_text(const ByteSet& bytes);

// Bytes that a file or a peer gives as "local text": kept when they are valid UTF-8, otherwise
// decoded from GB18030 (the legacy Chinese code page), so old tags still read right.
std::string local_text_from_bytes(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

// A real stored as a whole number: truncated toward zero to 64 bits, of which the low 32 bits are
// kept as a signed number; a value with no finite 64-bit form stores 0.
std::int32_t real_to_int32(double value);
// The nearest whole number, halves away from zero.
double real_round(double value);

}  // namespace tavu
