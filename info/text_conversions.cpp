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

bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How much of `text` is kept within `most_bytes`: all of it when it fits, else up to the UTF-8
// character that the bound falls inside. The cut comes before any UTF-8 test, since a character
// cut in two fails it. Bytes that are no UTF-8 there are cut at the bound.
std::size_t kept_utf8_length(std::string_view text, std::size_t most_bytes) {
  if (text.size() <= most_bytes) return text.size();
  std::size_t start = most_bytes;  // a character has at most three continuation bytes
  while (start > 0 && most_bytes - start < 3 && is_continuation(text[start])) --start;
  std::size_t end = start;
  char32_t ignored;
  utf8_decode_next(text, end, ignored);
  return end > most_bytes ? start : most_bytes;
}

// `text` cut after its last whole character within `most_bytes`.
void cut_utf8(std::string& text, std::size_t most_bytes) {
  text.resize(kept_utf8_length(text, most_bytes));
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
  // Cut on a character boundary before the UTF-8 test. Every byte gives at least one byte of the
  // result, so what lies past the cut is not kept.
  text = text.substr(0, kept_utf8_length(text, most_bytes));
  if (is_valid_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    utf8_decode_next(text, i, cp);  // a broken sequence gives U+FFFD
    if (!append_within(out, cp, most_bytes)) break;
  }
  return out;
}

std::string kept_local_text(std::string_view bytes) {
  std::string_view utf8 = bytes.substr(0, kept_utf8_length(bytes, kMostKeptTextBytes));
  if (is_valid_utf8(utf8)) return std::string(utf8);
  // GB18030, cut before the conversion too, so a huge field is not converted whole.
  std::string out = local_text_from_bytes(bytes.substr(0, kMostKeptTextBytes + 1));
  cut_utf8(out, kMostKeptTextBytes);
  return out;
}

std::string kept_value_text(const ByteSet& bytes) {
  std::string_view text = as_text_view(bytes);
  return kept_local_text(text.substr(0, text.find('\0')));
}

}  // namespace tavu
