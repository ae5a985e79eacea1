// ID3v2 tags (major versions 2, 3 and 4) at the start of an MP3 file: the tag's size, and the
// text and picture frames the player shows. Tags as real taggers write them are read too: version
// 4 frames with the plain sizes of version 3, an extended-header flag with no extended header,
// unsynchronisation, and the recording time (TDRC) as the year of a version 4 tag.
#pragma once

#include <cstdint>
#include <string>

#include "info/id3v2_text.h"
#include "info/song_info.h"
#include "platform/runtime/numbered_file.h"

namespace tavu {

// Bytes a leading ID3v2 tag occupies with its 10-byte header; 0 when the file does not begin
// with "ID3" or cannot be read.
std::int64_t id3v2_tag_size(const std::string& path);
std::int64_t id3v2_tag_size(NumberedFile& file);
// Where what the tag stands in front of begins: the tag's size with its footer, which version 4
// tags may carry; 0 without a tag.
std::int64_t id3v2_tag_extent(NumberedFile& file);

// Walks the tag's frames in file order and stores the texts and the picture it knows, a later
// frame replacing an earlier one. True when the file begins with "ID3", whether or not a frame
// was used; false, with `info` untouched, when the file is missing, unreadable or untagged.
bool read_id3v2_tag(const std::string& path, SongInfo& info);
bool read_id3v2_tag(NumberedFile& file, SongInfo& info);

}  // namespace tavu
