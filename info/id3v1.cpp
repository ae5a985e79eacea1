#include "info/id3v1.h"

#include "info/reader_limits.h"
#include "info/reader_tables.h"
#include "platform/runtime/numbered_file.h"
#include "platform/runtime/text.h"

namespace tavu {

namespace {

constexpr std::int64_t kTagSize = 128;

// The tag's text fields by 1-based position and width; the comment stops short of the
// ID3v1.1 zero byte and track number, which are read whether or not the zero byte is there.
struct TextField {
  std::int64_t start;
  std::int64_t width;
  std::string SongInfo::*member;
};
constexpr TextField kTextFields[] = {
    {4, 30, &SongInfo::title}, {34, 30, &SongInfo::artist},  {64, 30, &SongInfo::album},
    {94, 4, &SongInfo::year},  {98, 28, &SongInfo::comment},
};
constexpr std::int64_t kTrackAt = 127;
constexpr std::int64_t kGenreAt = 128;

// The last 128 bytes when they start with "TAG", else nothing. A file shorter than a tag has none.
ByteSet read_tag(NumberedFile& file) {
  if (!file.seek(SeekBase::end, -kTagSize)) return {};
  ByteSet tag = file.read(kTagSize);
  return bytes_left_part(tag, 3) == to_bytes("TAG") ? tag : ByteSet{};
}

}  // namespace

std::int64_t id3v1_tag_size(const std::string& path) {
  NumberedFile file(path, reader_budget());
  return id3v1_tag_size(file);
}

std::int64_t id3v1_tag_size(NumberedFile& file) {
  return read_tag(file).empty() ? 0 : kTagSize;
}

bool read_id3v1_tag(const std::string& path, SongInfo& info) {
  NumberedFile file(path, reader_budget());
  return read_id3v1_tag(file, info);
}

bool read_id3v1_tag(NumberedFile& file, SongInfo& info) {
  ByteSet tag = read_tag(file);
  if (tag.empty()) return false;
  for (const auto& field : kTextFields) {
    info.*field.member =
        text_trim_spaces(value_to_text(bytes_middle_part(tag, field.start, field.width)));
  }
  info.track = value_to_text(bytes_read_value(tag, 1, kTrackAt));
  auto genre = static_cast<std::size_t>(bytes_read_value(tag, 1, kGenreAt));
  if (genre < g_genre_names.size()) info.genre = g_genre_names[genre];
  return true;
}

}  // namespace tavu
