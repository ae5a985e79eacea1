// ID3v1 tags: the last 128 bytes of an MP3 file, starting with "TAG". The standard says its texts
// are ISO-8859-1; in practice they are whatever the tagging program's locale was, so they are
// read as local text (kept when UTF-8, else GB18030).
#pragma once

#include <cstdint>
#include <string>

#include "info/song_info.h"
#include "platform/runtime/numbered_file.h"

namespace tavu {

// 128 when the file ends with an ID3v1 tag, else 0 (also for a file that cannot be opened or is
// shorter than a tag).
std::int64_t id3v1_tag_size(const std::string& path);
std::int64_t id3v1_tag_size(NumberedFile& file);

// Fills title, artist, album, year and comment (trimmed; an empty field empties its member),
// track (the decimal track byte) and genre (by name; codes past the table leave it as it was).
// False, with `info` untouched, when the file has no tag.
bool read_id3v1_tag(const std::string& path, SongInfo& info);
bool read_id3v1_tag(NumberedFile& file, SongInfo& info);

}  // namespace tavu
