#include "info/id3v2_text.h"

#include <algorithm>
#include <iterator>

#include "info/reader_limits.h"
#include "info/text_conversions.h"
#include "platform/runtime/text.h"

namespace tavu {

namespace {

enum Encoding : std::uint8_t { kLocal = 0, kUtf16Bom = 1, kUtf16Be = 2, kUtf8 = 3 };

bool is_utf16(std::uint8_t encoding) {
  return encoding == kUtf16Bom || encoding == kUtf16Be;
}

ByteSet tail_from(const ByteSet& payload, std::size_t from) {
  return from >= payload.size() ? ByteSet{} : ByteSet(payload.begin() + from, payload.end());
}

// Local text with every zero byte left out, so several terminated values run together.
std::string decode_local(const ByteSet& text) {
  std::string kept;
  for (std::uint8_t c : text) {
    if (kept.size() > kMostKeptTextBytes) break;  // more than is kept of it
    if (c != 0) kept.push_back(static_cast<char>(c));
  }
  return kept_local_text(kept);
}

// UTF-16 in the byte order of its byte-order mark (encoding 2 without one: big-endian). Zero
// units, which separate values, and byte-order marks are left out; a mark of the other order
// inside the text switches the order from there on.
std::string decode_utf16(const ByteSet& text, std::uint8_t encoding) {
  auto first = std::find_if(text.begin(), text.end(), [](std::uint8_t b) { return b != 0; });
  bool big_endian;
  std::size_t from;
  if (text.end() - first >= 2 && first[0] == 0xFF && first[1] == 0xFE) {
    big_endian = false, from = static_cast<std::size_t>(first - text.begin()) + 2;
  } else if (text.end() - first >= 2 && first[0] == 0xFE && first[1] == 0xFF) {
    big_endian = true, from = static_cast<std::size_t>(first - text.begin()) + 2;
  } else if (encoding == kUtf16Be) {
    big_endian = true, from = 0;
  } else {
    return {};
  }
  ByteSet little_endian;
  // Every unit gives at least one byte of UTF-8: more units than are kept are not gathered.
  for (std::size_t i = from; i + 1 < text.size() && little_endian.size() <= 2 * kMostKeptTextBytes;
       i += 2) {
    std::uint8_t low = big_endian ? text[i + 1] : text[i];
    std::uint8_t high = big_endian ? text[i] : text[i + 1];
    if (low == 0 && high == 0) continue;
    if (low == 0xFF && high == 0xFE) continue;
    if (low == 0xFE && high == 0xFF) {
      big_endian = !big_endian;
      continue;
    }
    little_endian.push_back(low);
    little_endian.push_back(high);
  }
  return utf16_to_local_text(little_endian, kMostKeptTextBytes);
}

}  // namespace

std::optional<std::size_t> id3v2_text_end(const ByteSet& payload, std::size_t from,
                                          std::uint8_t encoding) {
  if (is_utf16(encoding)) {
    for (std::size_t i = from; i + 1 < payload.size(); i += 2) {
      if (payload[i] == 0 && payload[i + 1] == 0) return i + 2;
    }
    return std::nullopt;
  }
  auto zero = std::find(payload.begin() + std::min(from, payload.size()), payload.end(), 0);
  if (zero == payload.end()) return std::nullopt;
  return static_cast<std::size_t>(zero - payload.begin()) + 1;
}

std::string decode_id3v2_text(const ByteSet& payload, bool described) {
  if (payload.empty()) return {};
  std::uint8_t encoding = payload[0];
  if (encoding > kUtf8) return {};
  // Past the encoding byte, and in described frames past the language code and the description.
  std::size_t from = described ? id3v2_text_end(payload, 4, encoding).value_or(payload.size()) : 1;
  ByteSet text = tail_from(payload, from);
  switch (encoding) {
    case kLocal:
      return decode_local(text);
    case kUtf8:
      return utf8_to_local_text(as_text_view(text), kMostKeptTextBytes);
    default:
      return decode_utf16(text, encoding);
  }
}

}  // namespace tavu
