#include "info/id3v2.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "info/text_conversions.h"
#include "platform/runtime/numbered_file.h"
#include "platform/runtime/text.h"

namespace tavu {

namespace {

enum Encoding : std::uint8_t { kLocal = 0, kUtf16Bom = 1, kUtf16Be = 2, kUtf8 = 3 };

constexpr std::uint8_t kExtendedHeaderFlag = 0x40;

struct TagHeader {
  int major_version = 0;
  std::uint8_t flags = 0;
  std::int64_t end = 0;  // file offset where the tag ends
};

// Reads the 10-byte header at the file's start; false when the file does not begin with "ID3".
// Bytes missing from a short file count as 0.
bool read_tag_header(NumberedFile& file, TagHeader& header) {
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
  bool synchsafe_size;
};
constexpr FrameLayout kVersion2Layout{3, 3, 0, false};
constexpr FrameLayout kVersion3Layout{4, 4, 2, false};
constexpr FrameLayout kVersion4Layout{4, 4, 2, true};

const FrameLayout& layout_for(int major_version) {
  if (major_version < 3) return kVersion2Layout;
  return major_version == 4 ? kVersion4Layout : kVersion3Layout;
}

std::int64_t frame_size(const ByteSet& header, const FrameLayout& layout) {
  std::int64_t at = layout.id_width + 1;
  if (layout.synchsafe_size) return bytes_read_synchsafe(header, at);
  std::int64_t size = bytes_read_value_be(header, layout.size_width, at);
  // A 32-bit size is signed: one with its top bit set reads nothing.
  return layout.size_width == 4 ? static_cast<std::int32_t>(size) : size;
}

// Version 3 gives the extended header's size without its own 4 bytes, version 4 as a synchsafe
// number with them.
void skip_extended_header(NumberedFile& file, int major_version) {
  ByteSet size_bytes = file.read(4);
  std::int64_t rest = major_version == 4
                          ? std::max<std::int64_t>(bytes_read_synchsafe(size_bytes) - 4, 0)
                          : bytes_read_value_be(size_bytes, 4);
  file.seek(SeekBase::current, rest);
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

bool is_utf16(std::uint8_t encoding) {
  return encoding == kUtf16Bom || encoding == kUtf16Be;
}

// Index just past the terminator of a text that starts at `from`: a zero unit, two bytes aligned
// to the text's start, in UTF-16, else a zero byte. The payload's size when there is none.
std::size_t after_terminator(const ByteSet& payload, std::size_t from, std::uint8_t encoding) {
  if (is_utf16(encoding)) {
    for (std::size_t i = from; i + 1 < payload.size(); i += 2) {
      if (payload[i] == 0 && payload[i + 1] == 0) return i + 2;
    }
    return payload.size();
  }
  auto zero = std::find(payload.begin() + std::min(from, payload.size()), payload.end(), 0);
  return zero == payload.end() ? payload.size()
                               : static_cast<std::size_t>(zero - payload.begin()) + 1;
}

ByteSet tail_from(const ByteSet& payload, std::size_t from) {
  return from >= payload.size() ? ByteSet{} : ByteSet(payload.begin() + from, payload.end());
}

// Local text with every zero byte left out, so several terminated values run together.
std::string decode_local(const ByteSet& text) {
  std::string kept;
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept), [](char c) { return c != 0; });
  return local_text_from_bytes(kept);
}

// UTF-16 in the byte order of its byte-order mark (encoding 2 without one: big-endian). Zero
// units, which separate values, and byte-order marks are left out; a mark of the other order
// inside the text switches the order from there on.
std::string decode_utf16(const ByteSet& text, std::uint8_t encoding) {
  auto first = std::find_if(text.begin(), text.end(), [](std::uint8_t b) { return b != 0; });
  bool big_endian;
  std::size_t from;
  if (text.end() - first >= 2 && first[0] == 0xFF && first[1] == 0xFE) {
    big_endian = false, from = static_cast<std::size_t>(first - text.begin()) + 2;
  } else if (text.end() - first >= 2 && first[0] == 0xFE && first[1] == 0xFF) {
    big_endian = true, from = static_cast<std::size_t>(first - text.begin()) + 2;
  } else if (encoding == kUtf16Be) {
    big_endian = true, from = 0;
  } else {
    return {};
  }
  ByteSet little_endian;
  for (std::size_t i = from; i + 1 < text.size(); i += 2) {
    std::uint8_t low = big_endian ? text[i + 1] : text[i];
    std::uint8_t high = big_endian ? text[i] : text[i + 1];
    if (low == 0 && high == 0) continue;
    if (low == 0xFF && high == 0xFE) continue;
    if (low == 0xFE && high == 0xFF) {
      big_endian = !big_endian;
      continue;
    }
    little_endian.push_back(low);
    little_endian.push_back(high);
  }
  return utf16_to_local_text(little_endian);
}

// The picture data of an APIC or PIC payload: what follows the description's terminator.
// `description_at` is where the description starts.
ByteSet picture_data(const ByteSet& payload, std::size_t description_at) {
  if (payload.empty() || description_at > payload.size()) return {};
  std::size_t data_at = after_terminator(payload, description_at, payload[0]);
  return tail_from(payload, data_at);
}

// APIC: encoding, MIME type and its zero byte, picture type, description, data.
ByteSet apic_picture(const ByteSet& payload) {
  auto mime_end =
      std::find(payload.begin() + std::min<std::size_t>(1, payload.size()), payload.end(), 0);
  if (mime_end == payload.end()) return {};
  return picture_data(payload, static_cast<std::size_t>(mime_end - payload.begin()) + 2);
}

// PIC: encoding, 3-byte image format, picture type, description, data.
ByteSet pic_picture(const ByteSet& payload) {
  return picture_data(payload, 5);
}

void read_frame(NumberedFile& file, const FrameLayout& layout, SongInfo& info) {
  ByteSet header = file.read(layout.id_width + layout.size_width + layout.flags_width);
  std::string_view id = as_text_view(header).substr(0, layout.id_width);
  id = id.substr(0, id.find('\0'));
  std::int64_t size = frame_size(header, layout);
  if (size <= 0) return;
  bool version2 = layout.id_width == 3;

  for (const auto& frame : kTextFrames) {
    if (id == (version2 ? frame.id_version2 : frame.id)) {
      info.*frame.member = decode_id3v2_text(file.read(size), frame.described);
      return;
    }
  }
  if (id == (version2 ? "PIC" : "APIC")) {
    ByteSet payload = file.read(size);
    info.picture = version2 ? pic_picture(payload) : apic_picture(payload);
    return;
  }
  file.seek(SeekBase::current, size);
}

}  // namespace

std::int64_t id3v2_tag_size(const std::string& path) {
  NumberedFile file(path);
  TagHeader header;
  return read_tag_header(file, header) ? header.end : 0;
}

bool read_id3v2_tag(const std::string& path, SongInfo& info) {
  NumberedFile file(path);
  TagHeader header;
  if (!file.is_open() || !read_tag_header(file, header)) return false;
  // Version 2 uses this flag for compression, which is not undone.
  if (header.major_version >= 3 && (header.flags & kExtendedHeaderFlag)) {
    skip_extended_header(file, header.major_version);
  }
  const FrameLayout& layout = layout_for(header.major_version);
  // Padding walks as empty frames; a truncated tag ends at the end of the file.
  do {
    read_frame(file, layout, info);
  } while (file.position() < header.end && !file.at_end());
  return true;
}

std::string decode_id3v2_text(const ByteSet& payload, bool described) {
  if (payload.empty()) return {};
  std::uint8_t encoding = payload[0];
  if (encoding > kUtf8) return {};
  // Past the encoding byte, and in described frames past the language code and the description.
  ByteSet text = tail_from(payload, described ? after_terminator(payload, 4, encoding) : 1);
  switch (encoding) {
    case kLocal:
      return decode_local(text);
    case kUtf8:
      return utf16_to_local_text(utf8_to_utf16(text));
    default:
      return decode_utf16(text, encoding);
  }
}

}  // namespace tavu
