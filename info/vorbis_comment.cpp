#include "info/vorbis_comment.h"

#include <algorithm>
#include <cstdint>

#include "info/text_conversions.h"
#include "platform/runtime/text.h"

namespace tavu {

namespace {

std::int32_t read_int32(NumberedFile& file) {
  return static_cast<std::int32_t>(bytes_read_value(file.read(4), 4));
}

void store_comment(const ByteSet& comment, std::span<const VorbisCommentKey> keys, SongInfo& info) {
  auto equals = std::find(comment.begin(), comment.end(), '=');
  if (equals == comment.end()) return;
  std::string_view key(reinterpret_cast<const char*>(comment.data()),
                       static_cast<std::size_t>(equals - comment.begin()));
  std::string lower_key = text_lower_ascii(key.substr(0, key.find('\0')));
  for (const auto& row : keys) {
    if (text_lower_ascii(row.key) == lower_key) {
      info.*row.member = utf16_to_local_text(utf8_to_utf16(ByteSet(equals + 1, comment.end())));
      return;
    }
  }
}

}  // namespace

ByteSet read_vorbis_comments(NumberedFile& file, std::span<const VorbisCommentKey> keys,
                             SongInfo& info) {
  ByteSet vendor = file.read(read_int32(file));
  for (std::int32_t n = read_int32(file); n > 0 && !file.at_end(); --n) {
    store_comment(file.read(read_int32(file)), keys, info);
  }
  return vendor;
}

}  // namespace tavu
