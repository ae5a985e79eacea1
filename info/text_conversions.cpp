#include "info/text_conversions.h"

#include <cstdint>

#include "info/reader_limits.h"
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

// Appends the character unless the text would pass `most_bytes`; false when it would.
bool append_within(std::string& out, char32_t code_point, std::size_t most_bytes) {
  std::size_t before = out.size();
  utf8_append(out, code_point);
  if (out.size() <= most_bytes) return true;
  out.resize(before);
  return false;
}

// `text` cut after its last whole character within `most_bytes`.
void cut_utf8(std::string& text, std::size_t most_bytes) {
  if (text.size() <= most_bytes) return;
  std::size_t end = most_bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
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

std::string utf16_to_local_text(const ByteSet& bytes, std::size_t most_bytes) {
  std::string out;
  std::size_t units = bytes.size() / 2;
  auto unit_at = [&](std::size_t k) -> char32_t { return bytes[2 * k] | (bytes[2 * k + 1] << 8); };
  for (std::size_t k = 0; k < units; ++k) {
    char32_t unit = unit_at(k);
    if (unit == 0) break;
    char32_t cp = unit;
    if (is_high_surrogate(unit) && k + 1 < units && is_low_surrogate(unit_at(k + 1))) {
      cp = 0x10000 + ((unit - 0xD800) << 10) + (unit_at(k + 1) - 0xDC00);
      ++k;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      cp = kReplacementCharacter;
    }
    if (!append_within(out, cp, most_bytes)) break;
  }
  return out;
}

std::string utf8_to_local_text(std::string_view bytes, std::size_t most_bytes) {
  std::string_view text = bytes.substr(0, bytes.find('\0'));
  // Every byte gives at least one byte of the result, so what lies past `most_bytes` is not kept.
  if (most_bytes < text.size()) text = text.substr(0, most_bytes + 1);
  std::string out;
  if (is_valid_utf8(text)) {
    out = std::string(text);
  } else {
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
      char32_t cp;
      utf8_decode_next(text, i, cp);  // a broken sequence gives U+FFFD
      if (!append_within(out, cp, most_bytes)) break;
    }
  }
  cut_utf8(out, most_bytes);
  return out;
}

std::string kept_local_text(std::string_view bytes) {
  // Cut before the conversion too, so a huge field is not converted whole.
  std::string out = local_text_from_bytes(bytes.substr(0, kMostKeptTextBytes + 1));
  cut_utf8(out, kMostKeptTextBytes);
  return out;
}

std::string kept_value_text(const ByteSet& bytes) {
  std::string_view text = as_text_view(bytes);
  return kept_local_text(text.substr(0, text.find('\0')));
}

}  // namespace tavu
