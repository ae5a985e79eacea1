/*
 * Byte-oriented text helpers for the run time: trimming, splitting, searching and slicing work on
 * a std::string_view and return new strings, turning 1-based positions into 0-based offsets on
 * entry. Beside them sit number parsing and formatting, GB18030-to-UTF-8 decoding through iconv,
 * and a real-to-32-bit conversion. local_text_from_bytes relies on is_valid_utf8, which walks the
 * bytes with utf8_decode_next, so valid UTF-8 passes through untouched and only other bytes go
 * through iconv.
 */
#include "platform/runtime/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/runtime/utf8.h"

namespace tavu {

namespace {

constexpr std::string_view kFullWidthBlank = "\xE3\x80\x80";

bool is_ascii_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
char fold_ascii(char c) {
  return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Each turn of a loop strips one blank from its end, so mixed runs of ASCII and full-width blanks
// all go, and a text of blanks alone becomes empty.
std::string text_trim_spaces(std::string_view text) {
  while (true) {
    if (text.starts_with(' ')) {
      text.remove_prefix(1);
    } else if (text.starts_with(kFullWidthBlank)) {
      text.remove_prefix(kFullWidthBlank.size());
    } else {
      break;
    }
  }
  while (true) {
    if (text.ends_with(' ')) {
      text.remove_suffix(1);
    } else if (text.ends_with(kFullWidthBlank)) {
      text.remove_suffix(kFullWidthBlank.size());
    } else {
      break;
    }
  }
  return std::string(text);
}

// Example with ",": "a,,b," gives "a", "", "b", because the last delimiter moves pos to the end
// and the loop stops without adding an empty piece; an empty delimiter gives the whole text as one
// piece.
std::vector<std::string> text_split(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (delimiter.empty()) return {std::string(text)};
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t hit = text.find(delimiter, pos);
    if (hit == std::string_view::npos) {
      pieces.emplace_back(text.substr(pos));
      break;
    }
    pieces.emplace_back(text.substr(pos, hit - pos));
    pos = hit + delimiter.size();
  }
  return pieces;
}

std::int64_t text_find(std::string_view text, std::string_view pattern, std::int64_t start,
                       bool ignore_case) {
  // Example: text_find("abcabc", "bc", 3) searches from offset 2, hits offset 4 and returns 5; a
  // start past the last byte gives -1 without searching.
  if (start < 1) start = 1;
  if (pattern.empty() || static_cast<std::uint64_t>(start) > text.size()) return -1;
  auto from = text.begin() + (start - 1);
  auto equal = [ignore_case](char a, char b) {
    return ignore_case ? fold_ascii(a) == fold_ascii(b) : a == b;
  };
  auto hit = std::search(from, text.end(), pattern.begin(), pattern.end(), equal);
  return hit == text.end() ? -1 : (hit - text.begin()) + 1;
}

std::int64_t text_find_last(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return -1;
  std::size_t hit = text.rfind(pattern);
  return hit == std::string_view::npos ? -1 : static_cast<std::int64_t>(hit) + 1;
}

std::string text_lower_ascii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), fold_ascii);
  return out;
}

std::string text_left_part(std::string_view text, std::int64_t n) {
  if (n <= 0) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string text_right_part(std::string_view text, std::int64_t n) {
  if (n <= 0) return {};
  // n is capped at the length, so "hello" with n = 3 gives "llo" and with n = 9 the whole text.
  auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), text.size());
  return std::string(text.substr(text.size() - count));
}

std::string text_middle_part(std::string_view text, std::int64_t start, std::int64_t n) {
  if (start < 1 || n <= 0 || static_cast<std::uint64_t>(start) > text.size()) return {};
  // substr stops at the end of the text, so n may run past it.
  return std::string(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
}

std::int64_t value_to_integer(std::string_view text) {
  // Example: "  -12x" skips two blanks, takes the sign, reads 1 and 2, stops at x and gives -12.
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  constexpr std::string_view kFullWidthDigitLead = "\xEF\xBC";  // U+FF10..U+FF19: EF BC 90..99
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  while (pos < text.size()) {
    int digit;
    if (text[pos] >= '0' && text[pos] <= '9') {
      digit = text[pos] - '0';
      pos += 1;
    } else if (text.substr(pos, 2) == kFullWidthDigitLead && pos + 2 < text.size() &&
               static_cast<unsigned char>(text[pos + 2]) >= 0x90 &&
               static_cast<unsigned char>(text[pos + 2]) <= 0x99) {
      digit = static_cast<unsigned char>(text[pos + 2]) - 0x90;
      pos += 3;
    } else {
      break;
    }
    // The test comes before the multiplication: value * 10 + digit would exceed kMax exactly when
    // value > (kMax - digit) / 10, so the sum never overflows; a negative number saturates at
    // -kMax.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

std::string value_to_text(std::int64_t value) {
  return std::to_string(value);
}

std::string value_to_text(double value) {
  char buffer[64];
  // At most 13 significant digits with trailing zeros dropped, so 0.1 gives "0.1" and 1e20 gives
  // "1e+20".
  std::snprintf(buffer, sizeof buffer, "%.13g", value);
  return buffer;
}

std::string value_to_text(const ByteSet& bytes) {
  auto text = as_text_view(bytes);
  // find gives npos when there is no zero byte, and substr then keeps the whole text.
  return local_text_from_bytes(text.substr(0, text.find('\0')));
}

bool is_valid_utf8(std::string_view bytes) {
  char32_t ignored;
  // Empty input counts as valid; the first broken code point ends the walk.
  for (std::size_t i = 0; i < bytes.size();) {
    if (!utf8_decode_next(bytes, i, ignored)) return false;
  }
  return true;
}

std::string local_text_from_bytes(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  // When the converter cannot be opened, the bytes are returned as they came.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 3 / 2 + 4);
  // iconv takes a non-const source pointer, hence the copy.
  std::string in(bytes);
  char* src = in.data();
  std::size_t src_left = in.size();
  char chunk[256];
  while (src_left > 0) {
    char* dst = chunk;
    std::size_t dst_left = sizeof chunk;
    // Output goes through a 256-byte chunk; E2BIG only means the chunk filled, so the loop appends
    // it and goes on from where iconv left src.
    std::size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(chunk, static_cast<std::size_t>(dst - chunk));
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // An invalid or cut sequence: one replacement character, then on from the next byte.
      out += "\xEF\xBF\xBD";
      ++src;
      --src_left;
      // Resets the converter's shift state before it goes on after the skipped byte.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

std::int32_t real_to_int32(double value) {
  // Outside the 64-bit range the conversion yields the "integer indefinite" value, whose low
  // 32 bits are 0; the same holds for values with no finite form.
  if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0) {
    return 0;
  }
  auto whole = static_cast<std::int64_t>(value);
  // Going through unsigned types keeps the low 32 bits without signed overflow: 4294967297.0 gives
  // 1, and 2147483648.0 gives -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

double real_round(double value) {
  return std::round(value);
}

}  // namespace tavu
