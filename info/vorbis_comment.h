// Vorbis comments, the tag block that FLAC and Ogg Vorbis share: a vendor string and a count of
// "KEY=value" comments, every length and the count little-endian 32-bit, every value UTF-8.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "info/song_info.h"
#include "platform/runtime/numbered_file.h"

namespace tavu {

// A comment key and the member its value fills. Keys are compared ignoring ASCII letter case, as
// the format asks: the reference encoder and ffmpeg write "title=", taggers often "TITLE=".
struct VorbisCommentKey {
  std::string_view key;
  std::string SongInfo::*member;
};

// Reads a comment block from the file's position and returns its vendor bytes. Each comment whose
// key (up to "=", or to a zero byte before it) matches a row of `keys` fills that row's member with
// its value, decoded from UTF-8; a later comment replaces an earlier one. The stated lengths and
// count are trusted, so the position ends where the last comment read ends; the loop stops early at
// the end of the file.
ByteSet read_vorbis_comments(NumberedFile& file, std::span<const VorbisCommentKey> keys,
                             SongInfo& info);

}  // namespace tavu
