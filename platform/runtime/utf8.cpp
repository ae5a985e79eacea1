/*
 * Decodes and encodes single UTF-8 code points; a broken sequence is reported instead of decoded.
 */
#include "platform/runtime/utf8.h"

namespace tavu {

bool utf8_decode_next(std::string_view text, std::size_t& i, char32_t& code_point) {
  code_point = kReplacementCharacter;
  // Requires i < text.size(); the lead byte is consumed before it is checked, so a bad lead moves
  // i by one.
  auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) {
    code_point = lead;
    return true;
  }
  std::size_t extra;
  char32_t min;
  char32_t cp;
  // The lead byte fixes the count of continuation bytes, the smallest code point that form may
  // carry, and the lead's payload bits.
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, min = 0x80, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, min = 0x800, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, min = 0x10000, cp = lead & 0x07;
  } else {
    return false;
  }
  for (std::size_t k = 0; k < extra; ++k) {
    if (i >= text.size()) return false;
    auto c = static_cast<unsigned char>(text[i]);
    // A byte that is not a continuation is left unconsumed, so the next call starts on it.
    if ((c & 0xC0) != 0x80) return false;
    // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (c & 0x3F);
    ++i;
  }
  // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values beyond U+10FFFF, and
  // surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  code_point = cp;
  return true;
}

// Picks 1 to 4 bytes by the code point's range.
void utf8_append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace tavu
