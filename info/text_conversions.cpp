#include "info/text_conversions.h"

#include <cstdint>

#include "platform/runtime/text.h"
#include "platform/runtime/utf8.h"

namespace tavu {

namespace {

bool is_high_surrogate(char32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(char32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

void append_unit(ByteSet& out, char32_t unit) {
  out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
  out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

}  // namespace

ByteSet utf8_to_utf16(const ByteSet& bytes) {
  std::string_view text = as_text_view(bytes);
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return {};
  ByteSet out;
  out.reserve(text.size() * 2 + 2);
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    utf8_decode_next(text, i, cp);  // a broken sequence gives U+FFFD
    if (cp >= 0x10000) {
      cp -= 0x10000;
      append_unit(out, 0xD800 + (cp >> 10));
      append_unit(out, 0xDC00 + (cp & 0x3FF));
    } else {
      append_unit(out, cp);
    }
  }
  append_unit(out, 0);
  return out;
}

std::string utf16_to_local_text(const ByteSet& bytes) {
  std::string out;
  std::size_t units = bytes.size() / 2;
  auto unit_at = [&](std::size_t k) -> char32_t { return bytes[2 * k] | (bytes[2 * k + 1] << 8); };
  for (std::size_t k = 0; k < units; ++k) {
    char32_t unit = unit_at(k);
    if (unit == 0) break;
    if (is_high_surrogate(unit) && k + 1 < units && is_low_surrogate(unit_at(k + 1))) {
      utf8_append(out, 0x10000 + ((unit - 0xD800) << 10) + (unit_at(k + 1) - 0xDC00));
      ++k;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      utf8_append(out, kReplacementCharacter);
    } else {
      utf8_append(out, unit);
    }
  }
  return out;
}

std::string utf8_to_local_text(std::string_view bytes) {
  std::string_view text = bytes.substr(0, bytes.find('\0'));
  if (is_valid_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    utf8_decode_next(text, i, cp);  // a broken sequence gives U+FFFD
    utf8_append(out, cp);
  }
  return out;
}

}  // namespace tavu
