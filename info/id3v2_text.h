// The texts of ID3v2 frames: an encoding byte (0 local text, 1 UTF-16 with a byte-order mark,
// 2 UTF-16BE, 3 UTF-8), then the text, or several texts each ended by a zero byte (a zero unit in
// UTF-16).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/bytes.h"

namespace tavu {

// The text of a text frame's payload. Comment and lyrics frames carry a language code and a
// terminated description before the text; `described` skips both. Empty when nothing decodes.
std::string decode_id3v2_text(const ByteSet& payload, bool described = false);

// Index just past the terminator of a text that starts at `from` in `encoding`: a zero unit, two
// bytes aligned to the text's start, in UTF-16, else a zero byte. None when the payload ends first.
std::optional<std::size_t> id3v2_text_end(const ByteSet& payload, std::size_t from,
                                          std::uint8_t encoding);

}  // namespace tavu
