// Byte arrays of the run time: a ByteSet carries its own length, positions into it are 1-based and
// numbers inside it are little-endian. Parts that reach past the end are cut at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavu {

using ByteSet = std::vector<std::uint8_t>;

ByteSet to_bytes(std::string_view text);
std::string_view as_text_view(const ByteSet& bytes);

// The first / last n bytes; n <= 0 gives none.
ByteSet bytes_left_part(const ByteSet& bytes, std::int64_t n);
ByteSet bytes_right_part(const ByteSet& bytes, std::int64_t n);
// n bytes from the 1-based start: a start below 1 counts as 1, a start past the end gives none,
// n below 0 counts as 0.
ByteSet bytes_middle_part(const ByteSet& bytes, std::int64_t start, std::int64_t n);

// Little-endian number over `width` bytes (1, 2, 4 or 8) from the 1-based `start`; bytes missing
// at the end count as 0. Widths below 8 give the unsigned value, width 8 the signed 64-bit one.
std::int64_t bytes_read_value(const ByteSet& bytes, int width, std::int64_t start = 1);
// Big-endian counterpart, for the formats that store numbers that way.
std::int64_t bytes_read_value_be(const ByteSet& bytes, int width, std::int64_t start = 1);
// The 28-bit number of four 7-bit bytes (ID3v2 sizes), missing bytes counting as 0.
std::int64_t bytes_read_synchsafe(const ByteSet& bytes, std::int64_t start = 1);

// 1-based position of the first occurrence of `pattern` at or after `start`, -1 when absent.
std::int64_t bytes_find(const ByteSet& area, const ByteSet& pattern, std::int64_t start = 1);
std::int64_t bytes_find(const ByteSet& area, std::string_view pattern, std::int64_t start = 1);
// Every occurrence of `from` replaced by `to`; an empty `from` changes nothing.
ByteSet bytes_replace(const ByteSet& bytes, const ByteSet& from, const ByteSet& to);

// The little-endian bytes of a number over `width` bytes.
ByteSet value_to_bytes(std::int64_t value, int width);

}  // namespace tavu
