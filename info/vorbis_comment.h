// Vorbis comments, the tag block that FLAC and Ogg Vorbis share: a vendor string and a count of
// "KEY=value" comments, every length and the count little-endian 32-bit, every value UTF-8.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "info/reader_limits.h"
#include "info/song_info.h"
#include "platform/runtime/numbered_file.h"

namespace tavu {

// A comment key and the member its value fills. Keys are compared ignoring ASCII letter case, as
// the format asks: the reference encoder and ffmpeg write "title=", taggers often "TITLE=".
struct VorbisCommentKey {
  std::string_view key;
  std::string SongInfo::*member;
};

// Stores one comment whose key (up to "=", or to a zero byte before it) matches a row of `keys`:
// its value, decoded from UTF-8, replaces that row's member. Other comments are passed over.
void store_vorbis_comment(std::string_view comment, std::span<const VorbisCommentKey> keys,
                          SongInfo& info);

// A file from its position as the source of a comment block.
struct CommentFile {
  NumberedFile& file;
  void read_append(ByteSet& out, std::int64_t n) { file.read_append(out, n); }
  void skip(std::int64_t n) { file.seek(SeekBase::current, n); }
  bool at_end() const { return file.at_end(); }
};

// Reads a comment block from `source` (a CommentFile, or the packets of an Ogg stream: anything
// with read_append(out, n), skip(n) and at_end()) and returns its vendor bytes, storing each
// comment by `keys`. Of a vendor string or a comment no more is read than a kept text needs (a
// key and kMostKeptTextBytes of value); the rest is passed over unread.
// The stated lengths and count are trusted, so the source ends where the last comment read ends;
// the loop stops early at the end of the source (a file's, once its budget is spent), and once
// `most_bytes` are read in all.
template <class Source>
ByteSet read_vorbis_comments(Source& source, std::span<const VorbisCommentKey> keys, SongInfo& info,
                             std::int64_t most_bytes) {
  constexpr std::int64_t kLongestKey = 256;
  constexpr auto kMostRead = static_cast<std::int64_t>(kMostKeptTextBytes) + kLongestKey;
  ByteSet bytes;
  std::int64_t left = most_bytes;
  // A length past the bound, like one past the end, reads what there is up to it.
  auto read = [&](std::int64_t n) -> const ByteSet& {
    bytes.clear();
    n = std::clamp<std::int64_t>(n, 0, left);
    source.read_append(bytes, std::min(n, kMostRead));
    if (n > kMostRead) source.skip(n - kMostRead);
    left -= n;
    return bytes;
  };
  auto read_int32 = [&] { return static_cast<std::int32_t>(bytes_read_value(read(4), 4)); };
  ByteSet vendor = read(read_int32());
  for (std::int32_t n = read_int32(); n > 0 && left > 0 && !source.at_end(); --n) {
    store_vorbis_comment(as_text_view(read(read_int32())), keys, info);
  }
  return vendor;
}

}  // namespace tavu
