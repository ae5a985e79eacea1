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

}  // namespace tavu
