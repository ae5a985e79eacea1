// UTF-8 code points: decoding one at a time with broken sequences flagged, and encoding.
#pragma once

#include <string>
#include <string_view>

namespace tavu {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at byte `i` of a non-empty rest of `text` and moves `i` past it. A broken
// sequence (a bad lead byte, a cut or overlong form, a surrogate) gives false with
// `code_point` = U+FFFD, and `i` moves past the bytes that belonged to it.
bool utf8_decode_next(std::string_view text, std::size_t& i, char32_t& code_point);

void utf8_append(std::string& out, char32_t code_point);

}  // namespace tavu
