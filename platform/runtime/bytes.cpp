/*
 * Byte-array helpers using 1-based positions. Slices clip their counts to what the array holds,
 * reads treat bytes outside it as 0, and searches give a 1-based hit or -1.
 */
#include "platform/runtime/bytes.h"

#include <algorithm>

namespace tavu {

ByteSet to_bytes(std::string_view text) {
  return ByteSet(text.begin(), text.end());
}

std::string_view as_text_view(const ByteSet& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The count is clipped to the size, so a 5-byte array with n = 9 gives all 5 bytes.
ByteSet bytes_left_part(const ByteSet& bytes, std::int64_t n) {
  if (n <= 0) return {};
  auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), bytes.size());
  return ByteSet(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

ByteSet bytes_right_part(const ByteSet& bytes, std::int64_t n) {
  if (n <= 0) return {};
  auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), bytes.size());
  return ByteSet(bytes.end() - static_cast<std::ptrdiff_t>(count), bytes.end());
}

// A start of 0 reads from byte 1. On a 5-byte array, start 4 with n = 10 gives bytes 4 and 5.
ByteSet bytes_middle_part(const ByteSet& bytes, std::int64_t start, std::int64_t n) {
  if (start < 1) start = 1;
  if (n <= 0 || static_cast<std::uint64_t>(start) > bytes.size()) return {};
  std::uint64_t first = static_cast<std::uint64_t>(start) - 1;
  std::uint64_t count =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(n), bytes.size() - first);
  auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(first);
  return ByteSet(begin, begin + static_cast<std::ptrdiff_t>(count));
}

namespace {

// The byte at 1-based position `pos`, 0 when it lies outside the array.
std::uint64_t byte_at(const ByteSet& bytes, std::int64_t pos) {
  if (pos < 1 || static_cast<std::uint64_t>(pos) > bytes.size()) return 0;
  return bytes[static_cast<std::size_t>(pos - 1)];
}

}  // namespace

// The loop goes from the last byte to the first, so bytes 01 02 with width 2 read as 0x0201, which
// is 513.
std::int64_t bytes_read_value(const ByteSet& bytes, int width, std::int64_t start) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | byte_at(bytes, start + i);
  return static_cast<std::int64_t>(value);
}

// The loop goes from the first byte, so the same bytes 01 02 read as 258.
std::int64_t bytes_read_value_be(const ByteSet& bytes, int width, std::int64_t start) {
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | byte_at(bytes, start + i);
  return static_cast<std::int64_t>(value);
}

std::int64_t bytes_read_synchsafe(const ByteSet& bytes, std::int64_t start) {
  std::int64_t value = 0;
  // Each byte's top bit is dropped, so 00 00 02 01 reads as 2 × 128 + 1 = 257.
  for (int i = 0; i < 4; ++i) value = (value << 7) | (byte_at(bytes, start + i) & 0x7F);
  return value;
}

std::int64_t bytes_find(const ByteSet& area, const ByteSet& pattern, std::int64_t start) {
  if (start < 1) start = 1;
  if (pattern.empty() || static_cast<std::uint64_t>(start) > area.size()) return -1;
  auto from = area.begin() + static_cast<std::ptrdiff_t>(start - 1);
  auto hit = std::search(from, area.end(), pattern.begin(), pattern.end());
  // The iterator offset is 0-based, so 1 is added back.
  return hit == area.end() ? -1 : (hit - area.begin()) + 1;
}

std::int64_t bytes_find(const ByteSet& area, std::string_view pattern, std::int64_t start) {
  return bytes_find(area, to_bytes(pattern), start);
}

// Matches are found left to right and do not overlap. Replacing "aa" in "aaa" changes only the
// first two bytes and leaves the last "a".
ByteSet bytes_replace(const ByteSet& bytes, const ByteSet& from, const ByteSet& to) {
  if (from.empty()) return bytes;
  ByteSet out;
  out.reserve(bytes.size());
  auto pos = bytes.begin();
  while (true) {
    auto hit = std::search(pos, bytes.end(), from.begin(), from.end());
    out.insert(out.end(), pos, hit);
    if (hit == bytes.end()) break;
    out.insert(out.end(), to.begin(), to.end());
    pos = hit + static_cast<std::ptrdiff_t>(from.size());
  }
  return out;
}

// Bytes run from lowest to highest. The cast makes a negative value two's complement, so -1 with
// width 2 gives FF FF. Bytes beyond the eighth are 0, and width 0 gives none.
ByteSet value_to_bytes(std::int64_t value, int width) {
  ByteSet out(static_cast<std::size_t>(width));
  auto v = static_cast<std::uint64_t>(value);
  for (auto& b : out) {
    b = static_cast<std::uint8_t>(v & 0xFF);
    v >>= 8;
  }
  return out;
}

}  // namespace tavu
