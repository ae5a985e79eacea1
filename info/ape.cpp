#include "info/ape.h"

#include <algorithm>
#include <string_view>

#include "info/id3v1.h"
#include "info/id3v2.h"
#include "info/reader_file.h"
#include "info/reader_limits.h"
#include "info/text_conversions.h"
#include "platform/runtime/text.h"

namespace tavu {

namespace {

struct ApeHeader {
  int version = 0;  // the format version times 1000
  int compression = 0;
  int channels = 0;
  int bits_per_sample = 0;
  std::int32_t sample_rate = 0;
  std::int32_t blocks_per_frame = 0;
  std::int32_t total_frames = 0;
  std::int32_t final_frame_blocks = 0;
};

// One little-endian field at the file position: 16-bit fields unsigned, 32-bit ones signed.
// Bytes past the end of the file count as 0.
std::int32_t read_field(NumberedFile& file, int width) {
  return static_cast<std::int32_t>(bytes_read_value(file.read(width), width));
}

// Before 3.98 the header does not store its frame size; it follows from the version and, for
// 3.80 to 3.89, from whether the file was made at "extra high" compression.
std::int32_t blocks_per_frame_before_3980(int version, int compression) {
  if (version >= 3950) return 73728 * 4;
  if (version >= 3900) return 73728;
  if (version >= 3800 && compression == 4000) return 73728;
  return 9216;
}

// The fields are read one by one in file order, so the position ends where the header does
// (or where the file does): a file too short for the footer reads it from there.
bool read_header(NumberedFile& file, std::int64_t start, ApeHeader& h) {
  file.seek(SeekBase::start, start);
  if (file.read(3) != to_bytes("MAC")) return false;
  file.seek(SeekBase::current, 1);
  h.version = read_field(file, 2);
  if (h.version >= 3980) {
    file.seek(SeekBase::current, 46);  // the rest of the descriptor
    h.compression = read_field(file, 2);
    read_field(file, 2);  // format flags
    h.blocks_per_frame = read_field(file, 4);
    h.final_frame_blocks = read_field(file, 4);
    h.total_frames = read_field(file, 4);
    h.bits_per_sample = read_field(file, 2);
    h.channels = read_field(file, 2);
    h.sample_rate = read_field(file, 4);
  } else {
    h.compression = read_field(file, 2);
    read_field(file, 2);  // format flags
    h.channels = read_field(file, 2);
    h.sample_rate = read_field(file, 4);
    file.seek(SeekBase::current, 8);  // header and terminating data sizes
    h.total_frames = read_field(file, 4);
    h.final_frame_blocks = read_field(file, 4);
    h.blocks_per_frame = blocks_per_frame_before_3980(h.version, h.compression);
  }
  return true;
}

void write_header(const ApeHeader& h, SongInfo& info) {
  double total_blocks =
      (static_cast<double>(h.total_frames) - 1) * h.blocks_per_frame + h.final_frame_blocks;
  std::int32_t seconds =
      h.sample_rate == 0 ? 0 : real_to_int32(real_to_int32(total_blocks) / double(h.sample_rate));
  // 0 total frames or a negative rate give a negative play time: that is no play time at all.
  info.duration = format_duration(std::max(seconds, 0));
  if (h.channels == 1) info.channels = "单声道";
  if (h.channels == 2) info.channels = "立体声";
  info.sample_rate = value_to_text(std::int64_t{h.sample_rate});
  info.bit_rate = value_to_text(h.bits_per_sample);
  info.format = "Monkey's Audio " + value_to_text(h.version / 1000.0);
}

struct TextItem {
  std::string_view key;
  std::string SongInfo::*member;
  bool utf8;  // "Year" is taken as local text as it stands
};

constexpr TextItem kTextItems[] = {
    {"Year", &SongInfo::year, false},      {"Album", &SongInfo::album, true},
    {"Artist", &SongInfo::artist, true},   {"Copyright", &SongInfo::copyright, true},
    {"Comment", &SongInfo::comment, true}, {"Genre", &SongInfo::genre, true},
    {"Title", &SongInfo::title, true},     {"Track", &SongInfo::track, true},
    {"Lyrics", &SongInfo::lyrics, true},
};

// Items are found by searching the whole area for their key, not by walking the items: an item
// is value size (4), flags (4), key, a zero byte, then the value.
std::int32_t value_size_before(const ByteSet& area, std::int64_t key_position) {
  return static_cast<std::int32_t>(
      bytes_read_value(bytes_middle_part(area, key_position - 8, 8), 4));
}

void read_items(const ByteSet& area, SongInfo& info) {
  for (const auto& item : kTextItems) {
    ByteSet key = to_bytes(item.key);
    key.push_back(0);
    std::int64_t hit = bytes_find(area, key);
    if (hit < 0) continue;
    // No more of the value than a text keeps is taken from the area.
    ByteSet value = bytes_middle_part(
        area, hit + static_cast<std::int64_t>(key.size()),
        std::min<std::int64_t>(value_size_before(area, hit), kMostKeptTextBytes + 1));
    info.*item.member = item.utf8 ? utf8_to_local_text(as_text_view(value), kMostKeptTextBytes)
                                  : kept_value_text(value);
  }

  // "Cover Art (Front)" and its kin: the value is a file name, a zero byte, then the picture,
  // which ends with the item.
  std::int64_t hit = bytes_find(area, "Cover");
  if (hit < 0) return;
  std::int64_t key_end = bytes_find(area, ByteSet{0}, hit);
  if (key_end < 0) return;
  // Taken straight from the area: a picture may be most of it, and is held only once.
  auto value = area.begin() + key_end;  // key_end is 1-based, so the value starts behind it
  auto value_end =
      value + std::clamp<std::int64_t>(value_size_before(area, hit), 0, area.end() - value);
  auto name_end = std::find(value, value_end, 0);
  info.picture.assign(name_end == value_end ? value : name_end + 1, value_end);
}

}  // namespace

bool read_ape_info(const std::string& path, SongInfo& info) {
  return read_clearing(path, info, read_ape_info);
}

bool read_ape_info(NumberedFile& file, SongInfo& info) {
  clear_song_info(info);
  if (!file.is_open()) return false;
  std::int64_t trailer = id3v1_tag_size(file);
  std::int64_t start = id3v2_tag_size(file);

  ApeHeader header;
  if (read_header(file, start, header)) write_header(header, info);

  // The footer is the last 32 bytes in front of an ID3v1 tag; when the file is too short the
  // move fails and the footer is read from where the header left off.
  file.seek(SeekBase::end, -(trailer + 32));
  if (file.read(8) != to_bytes("APETAGEX")) return false;
  file.seek(SeekBase::current, 4);              // tag version: every version is read alike
  std::int64_t tag_size = read_field(file, 4);  // items plus this footer
  // An item area larger than any real tag's is not read: the file reads as one without a tag.
  if (exceeds_tag_bound(tag_size - 32)) return false;
  // A size reaching before the start of the file leaves the position behind the size field.
  file.seek(SeekBase::end, -(trailer + tag_size));
  read_items(file.read(tag_size - 32), info);
  return true;
}

}  // namespace tavu
