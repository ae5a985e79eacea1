#include "info/id3v2.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "info/id3v2_source.h"
#include "info/reader_limits.h"

namespace tavu {

namespace {

constexpr std::uint8_t kUnsynchronisationFlag = 0x80;  // in the tag header
constexpr std::uint8_t kExtendedHeaderFlag = 0x40;     // in the tag header, from version 3
constexpr std::uint8_t kFooterFlag = 0x10;             // in the tag header, version 4
constexpr std::uint8_t kFrameUnsynchronised = 0x02;    // in a version 4 frame's format flags
constexpr std::uint8_t kFrameDataLength = 0x01;        // ditto: a 4-byte length leads the payload

struct TagHeader {
  int major_version = 0;
  std::uint8_t flags = 0;
  std::int64_t end = 0;  // file offset where the tag ends
};

// Reads the 10-byte header at the file's start; false when the file does not begin with "ID3".
// Bytes missing from a short file count as 0.
bool read_tag_header(NumberedFile& file, TagHeader& header) {
  file.seek(SeekBase::start, 0);
  ByteSet bytes = file.read(10);
  if (bytes_left_part(bytes, 3) != to_bytes("ID3")) return false;
  header.major_version = static_cast<int>(bytes_read_value(bytes, 1, 4));
  header.flags = static_cast<std::uint8_t>(bytes_read_value(bytes, 1, 6));
  header.end = bytes_read_synchsafe(bytes, 7) + 10;
  return true;
}

// Frame headers: version 2 has a 3-byte id and a 24-bit size; version 3 on, a 4-byte id, a 32-bit
// size (synchsafe from version 4) and two flag bytes.
struct FrameLayout {
  int id_width;
  int size_width;
  int flags_width;
  bool version4;
};
constexpr FrameLayout kVersion2Layout{3, 3, 0, false};
constexpr FrameLayout kVersion3Layout{4, 4, 2, false};
constexpr FrameLayout kVersion4Layout{4, 4, 2, true};

const FrameLayout& layout_for(int major_version) {
  if (major_version < 3) return kVersion2Layout;
  return major_version == 4 ? kVersion4Layout : kVersion3Layout;
}

bool is_frame_id_character(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether a frame of `size` bytes ends where a tag can go on: at the tag's end, at padding or at
// the next frame's id.
bool ends_on_a_boundary(Id3v2Source& tag, std::int64_t size) {
  if (size < 0 || size > tag.left()) return false;
  if (size == tag.left()) return true;
  ByteSet next = tag.peek(size, 4);
  if (!next.empty() && next[0] == 0) return true;
  return next.size() == 4 && std::all_of(next.begin(), next.end(), is_frame_id_character);
}

// A version 4 size is synchsafe, but some taggers write the plain number of version 3. The two
// differ only from 128 bytes on; the plain one is taken when only it ends on a boundary.
std::int64_t version4_frame_size(Id3v2Source& tag, const ByteSet& header) {
  std::int64_t synchsafe = bytes_read_synchsafe(header, 5);
  std::int64_t plain = static_cast<std::int32_t>(bytes_read_value_be(header, 4, 5));
  if (plain == synchsafe || ends_on_a_boundary(tag, synchsafe) || !ends_on_a_boundary(tag, plain))
    return synchsafe;
  return plain;
}

std::int64_t frame_size(Id3v2Source& tag, const ByteSet& header, const FrameLayout& layout) {
  if (layout.version4) return version4_frame_size(tag, header);
  std::int64_t size = bytes_read_value_be(header, layout.size_width, layout.id_width + 1);
  // A 32-bit size is signed: one with its top bit set reads nothing.
  return layout.size_width == 4 ? static_cast<std::int32_t>(size) : size;
}

// Version 3 gives the extended header's size without its own 4 bytes, version 4 as a synchsafe
// number with them. Some taggers set the flag without writing the header: a size that cannot be
// one, or that does not fit the tag, means the frames start right here.
void skip_extended_header(Id3v2Source& tag, int major_version) {
  ByteSet size_bytes = tag.peek(0, 4);
  if (size_bytes.size() < 4) return;
  std::int64_t length;
  if (major_version == 4) {
    bool synchsafe =
        std::none_of(size_bytes.begin(), size_bytes.end(), [](std::uint8_t b) { return b & 0x80; });
    length = synchsafe ? bytes_read_synchsafe(size_bytes) : 0;
  } else {
    length = 4 + bytes_read_value_be(size_bytes, 4);
  }
  // The shortest holds its size, its flags and (version 3) the padding size.
  std::int64_t shortest = major_version == 4 ? 6 : 10;
  if (length >= shortest && length <= tag.left()) {
    tag.skip(length);
  }
}

struct TextFrame {
  std::string_view id;
  std::string_view id_version2;
  std::string SongInfo::*member;
  bool described;  // a language code and a description come before the text
};
constexpr TextFrame kTextFrames[] = {
    {"TIT2", "TT2", &SongInfo::title, false},     {"TPE1", "TP1", &SongInfo::artist, false},
    {"TALB", "TAL", &SongInfo::album, false},     {"COMM", "COM", &SongInfo::comment, true},
    {"TRCK", "TRK", &SongInfo::track, false},     {"TYER", "TYE", &SongInfo::year, false},
    {"TCOM", "TCM", &SongInfo::composer, false},  {"TENC", "TEN", &SongInfo::format, false},
    {"TCOP", "TCR", &SongInfo::copyright, false}, {"WXXX", "WXX", &SongInfo::url, false},
    {"TCON", "TCO", &SongInfo::genre, false},     {"USLT", "ULT", &SongInfo::lyrics, true},
};

// Where the picture data of an APIC or PIC payload begins: after the encoding, the MIME type and
// its zero byte (PIC: a 3-byte image format), the picture type and the terminated description.
// None when the payload ends first.
std::optional<std::size_t> picture_data_at(const ByteSet& payload, bool version2) {
  if (payload.empty()) return std::nullopt;
  std::size_t description_at = 5;
  if (!version2) {
    auto mime_end = std::find(payload.begin() + 1, payload.end(), 0);
    if (mime_end == payload.end()) return std::nullopt;
    description_at = static_cast<std::size_t>(mime_end - payload.begin()) + 2;
  }
  if (description_at > payload.size()) return std::nullopt;
  return id3v2_text_end(payload, description_at, payload[0]);
}

// Reads the fields before the picture data first, then the data straight into `picture`.
void read_picture(Id3v2Source& tag, std::int64_t size, bool version2, ByteSet& picture) {
  constexpr std::int64_t kFieldsRead = 256;  // MIME type, picture type and a short description
  ByteSet head = tag.read(std::min(size, kFieldsRead));
  auto data_at = picture_data_at(head, version2);
  if (!data_at && static_cast<std::int64_t>(head.size()) < size) {
    tag.read_append(head, size - static_cast<std::int64_t>(head.size()));
    data_at = picture_data_at(head, version2);
  }
  if (!data_at) {
    picture.clear();
    return;
  }
  std::int64_t rest = size - static_cast<std::int64_t>(head.size());
  picture.assign(head.begin() + static_cast<std::ptrdiff_t>(*data_at), head.end());
  tag.read_append(picture, rest);
}

// A picture frame's payload in the tag's own bytes.
struct PictureAt {
  std::int64_t position;
  std::int64_t size;
};

// What the walk carries from one frame to the next.
struct Walk {
  const FrameLayout& layout;
  const Id3v2Source& tag;                     // the tag's own bytes, not a frame's undone payload
  std::optional<std::string> recording_time;  // version 4: TDRC
  bool year_written = false;
  // A later picture replaces an earlier one, so only the last is read, once the walk is over:
  // covers passed over cost the file's budget nothing.
  std::optional<PictureAt> picture;
};

// A text frame's payload as far as a kept text can need it: the encoding, a described frame's
// language and description, and the text in UTF-16, whose BOMs and zero units do not count,
// with room to spare. The rest is passed over unread.
ByteSet read_text_payload(Id3v2Source& tag, std::int64_t size) {
  constexpr auto kMostRead = 4 * static_cast<std::int64_t>(kMostKeptTextBytes);
  ByteSet payload = tag.read(std::min(size, kMostRead));
  if (size > kMostRead) tag.skip(size - kMostRead);
  return payload;
}

void read_payload(Id3v2Source& tag, std::string_view id, std::int64_t size, Walk& walk,
                  SongInfo& info) {
  bool version2 = walk.layout.id_width == 3;
  for (const auto& frame : kTextFrames) {
    if (id == (version2 ? frame.id_version2 : frame.id)) {
      info.*frame.member = decode_id3v2_text(read_text_payload(tag, size), frame.described);
      walk.year_written |= frame.member == &SongInfo::year;
      return;
    }
  }
  if (walk.layout.version4 && id == "TDRC") {
    walk.recording_time = decode_id3v2_text(read_text_payload(tag, size));
  } else if (id == (version2 ? "PIC" : "APIC")) {
    if (&tag == &walk.tag) {
      walk.picture = PictureAt{tag.position(), size};
      tag.skip(size);
    } else {  // a payload already in memory
      read_picture(tag, size, version2, info.picture);
      walk.picture.reset();
    }
  } else {
    tag.skip(size);
  }
}

// Reads one frame; false where the frames end: at padding (a frame id starting with a zero byte)
// or at the end of the data.
bool read_frame(Id3v2Source& tag, Walk& walk, SongInfo& info) {
  const FrameLayout& layout = walk.layout;
  ByteSet header = tag.read(layout.id_width + layout.size_width + layout.flags_width);
  if (header.empty() || header[0] == 0) return false;
  std::string_view id = as_text_view(header).substr(0, layout.id_width);
  id = id.substr(0, id.find('\0'));
  std::int64_t size = frame_size(tag, header, layout);
  if (size <= 0) return true;
  if (exceeds_tag_bound(size)) {
    tag.skip(size);  // no real frame is that large: passed over like an unknown one
    return true;
  }

  auto format_flags = static_cast<std::uint8_t>(bytes_read_value(header, 1, 10));
  if (layout.version4 && (format_flags & (kFrameUnsynchronised | kFrameDataLength))) {
    ByteSet stored = tag.read(size);
    if (format_flags & kFrameDataLength) {
      stored.erase(stored.begin(),
                   stored.begin() + std::min<std::ptrdiff_t>(4, std::ssize(stored)));
    }
    if (format_flags & kFrameUnsynchronised) stored = undo_unsynchronisation(std::move(stored));
    Id3v2Source payload(std::move(stored));
    read_payload(payload, id, payload.left(), walk, info);
    return true;
  }
  read_payload(tag, id, size, walk, info);
  return true;
}

}  // namespace

std::int64_t id3v2_tag_size(const std::string& path) {
  NumberedFile file(path, reader_budget());
  return id3v2_tag_size(file);
}

std::int64_t id3v2_tag_size(NumberedFile& file) {
  TagHeader header;
  return read_tag_header(file, header) ? header.end : 0;
}

std::int64_t id3v2_tag_extent(NumberedFile& file) {
  TagHeader header;
  if (!read_tag_header(file, header)) return 0;
  constexpr std::int64_t kFooterSize = 10;
  bool footer = header.major_version == 4 && (header.flags & kFooterFlag);
  return header.end + (footer ? kFooterSize : 0);
}

bool read_id3v2_tag(const std::string& path, SongInfo& info) {
  NumberedFile file(path, reader_budget());
  return read_id3v2_tag(file, info);
}

bool read_id3v2_tag(NumberedFile& file, SongInfo& info) {
  TagHeader header;
  if (!file.is_open() || !read_tag_header(file, header)) return false;
  // Before version 4 unsynchronisation covers the whole tag, frame headers included, and frame
  // sizes count the bytes with it undone, so such a tag is read into memory, no more of it than
  // one piece may be. Version 4 marks each frame instead. Frames are walked in the file up to the
  // tag's end: one over the bound is passed over, and the file's budget bounds the rest.
  bool unsynchronised = header.major_version < 4 && (header.flags & kUnsynchronisationFlag);
  Id3v2Source tag =
      unsynchronised
          ? Id3v2Source(undo_unsynchronisation(file.read(std::min(header.end - 10, kMostTagBytes))))
          : Id3v2Source(file, header.end);
  // Version 2 uses this flag for compression, which is not undone.
  if (header.major_version >= 3 && (header.flags & kExtendedHeaderFlag)) {
    skip_extended_header(tag, header.major_version);
  }
  Walk walk{layout_for(header.major_version), tag, std::nullopt, false, std::nullopt};
  // A truncated tag ends at the end of the file.
  while (read_frame(tag, walk, info) && !tag.done()) {
  }
  if (walk.picture) {
    tag.move_to(walk.picture->position);
    read_picture(tag, walk.picture->size, walk.layout.id_width == 3, info.picture);
  }
  // Version 4 dates the recording in TDRC; TYER, where a tagger still writes it, wins.
  if (walk.recording_time && !walk.year_written) info.year = *walk.recording_time;
  return true;
}

}  // namespace tavu
