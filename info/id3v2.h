// ID3v2 tags (major versions 2, 3 and 4) at the start of an MP3 file: the tag's size, and the
// text and picture frames the player shows.
#pragma once

#include <cstdint>
#include <string>

#include "info/song_info.h"

namespace tavu {

// Bytes a leading ID3v2 tag occupies with its 10-byte header; 0 when the file does not begin
// with "ID3" or cannot be read.
std::int64_t id3v2_tag_size(const std::string& path);

// Walks the tag's frames in file order and stores the texts and the picture it knows, a later
// frame replacing an earlier one. True when the file begins with "ID3", whether or not a frame
// was used; false, with `info` untouched, when the file is missing, unreadable or untagged.
bool read_id3v2_tag(const std::string& path, SongInfo& info);

// The text of a text frame's payload: its encoding byte (0 local text, 1 UTF-16 with a byte-order
// mark, 2 UTF-16BE, 3 UTF-8), then the text. Comment and lyrics frames carry a language code and
// a terminated description before the text; `described` skips both. Empty when nothing decodes.
std::string decode_id3v2_text(const ByteSet& payload, bool described = false);

}  // namespace tavu
