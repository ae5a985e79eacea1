// ASF (WMA): walks the objects of the Header Object and reads four kinds: the content description,
// the extended content description, the codec list and the file properties; never a data packet.
#include "info/asf.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "info/reader_file.h"
#include "info/reader_limits.h"
#include "info/reader_tables.h"
#include "info/text_conversions.h"
#include "platform/runtime/text.h"

namespace tavu {

namespace {

// Entries of g_asf_guids.
enum AsfGuid : std::size_t {
  kHeaderObject,
  kCodecList,
  kFileProperties,
  kContentDescription,
  kExtendedContentDescription,
};

constexpr std::int64_t kObjectHeaderSize = 24;  // id and size, counted in the object's size
constexpr std::int64_t kDwordValue = 3;         // attribute data type of a 32-bit number

// Reads inside one header object. Every read also stops at the object's stated end, so a length
// that overruns its object yields what the object holds rather than its neighbours' bytes.
class ObjectReader {
 public:
  ObjectReader(NumberedFile& file, std::int64_t end) : file_(file), end_(end) {}

  ByteSet read(std::int64_t n) {
    ByteSet out;
    read_append(out, n);
    return out;
  }
  void read_append(ByteSet& out, std::int64_t n) {
    file_.read_append(out, std::min(n, end_ - file_.position()));
  }
  std::int64_t word() { return bytes_read_value(read(2), 2); }
  std::int64_t dword() { return bytes_read_value(read(4), 4); }
  std::string text(std::int64_t byte_count) {
    return utf16_to_local_text(read(byte_count), kMostKeptTextBytes);
  }
  void skip(std::int64_t n) { file_.seek(SeekBase::current, n); }
  void move_to(std::int64_t position) { file_.seek(SeekBase::start, position); }
  std::int64_t position() const { return file_.position(); }
  bool at_end() const { return file_.position() >= end_ || file_.at_end(); }

  // Passes a zero-terminated UTF-16 text.
  void skip_text() {
    while (!at_end()) {
      ByteSet unit = read(2);
      if (unit.size() < 2 || (unit[0] == 0 && unit[1] == 0)) return;
    }
  }

 private:
  NumberedFile& file_;
  std::int64_t end_;
};

void read_content_description(ObjectReader& in, SongInfo& info) {
  // Five lengths (title, author, copyright, description, rating), then the texts in that order;
  // the rating is not read.
  static constexpr std::string SongInfo::*kMembers[] = {&SongInfo::title, &SongInfo::artist,
                                                        &SongInfo::copyright, &SongInfo::comment};
  ByteSet lengths = in.read(10);
  for (std::size_t i = 0; i < std::size(kMembers); ++i) {
    std::int64_t length = bytes_read_value(lengths, 2, 1 + 2 * static_cast<std::int64_t>(i));
    if (length > 0) info.*kMembers[i] = in.text(length);
  }
}

// WM/Picture: picture type (1 byte), data length d (DWORD), MIME type and description as
// zero-terminated UTF-16 texts, then the d bytes of picture data, which end the value.
// The data replaces `picture` in its own storage: a file of many pictures, each replacing the one
// before, does not take fresh memory for each.
void read_picture(ObjectReader& in, std::int64_t value_length, ByteSet& picture) {
  picture.clear();
  in.skip(1);
  std::int64_t data_length = in.dword();
  std::int64_t texts_length = value_length - data_length - 5;
  if (texts_length >= 0) {
    in.skip(texts_length);
  } else {
    // The value length is a 16-bit field, and some writers store a larger picture with the
    // length cut short; locate the data after the two texts instead of stepping back before it.
    in.skip_text();
    in.skip_text();
  }
  // No real picture is that large: passed over unread, so that the descriptors after it are read.
  if (exceeds_tag_bound(data_length)) {
    in.skip(data_length);
    return;
  }
  in.read_append(picture, data_length);
}

enum class ValueForm { text, number_or_text, picture };

struct AttributeTarget {
  std::string SongInfo::*member;
  ValueForm form;
};

// What each name of g_asf_attribute_names fills, in the same order; WM/UserWebURL fills
// `composer`, not `url`.
constexpr AttributeTarget kAttributeTargets[] = {
    {&SongInfo::album, ValueForm::text},                       // WM/AlbumTitle
    {&SongInfo::format, ValueForm::text},                      // WM/EncodedBy
    {&SongInfo::genre, ValueForm::text},                       // WM/Genre
    {&SongInfo::lyrics, ValueForm::text},                      // WM/Lyrics
    {&SongInfo::track_zero_based, ValueForm::number_or_text},  // WM/Track
    {&SongInfo::year, ValueForm::text},                        // WM/Year
    {&SongInfo::url, ValueForm::text},                         // WM/URL
    {&SongInfo::composer, ValueForm::text},                    // WM/UserWebURL
    {&SongInfo::sdk_version, ValueForm::text},                 // WMFSDKVersion
    {&SongInfo::track, ValueForm::number_or_text},             // WM/TrackNumber
    {nullptr, ValueForm::picture},                             // WM/Picture
};
static_assert(std::size(kAttributeTargets) == std::tuple_size_v<decltype(g_asf_attribute_names)>);

void read_attribute_value(ObjectReader& in, const AttributeTarget& target, std::int64_t type,
                          std::int64_t length, SongInfo& info) {
  switch (target.form) {
    case ValueForm::text:
      info.*target.member = in.text(length);
      break;
    case ValueForm::number_or_text:
      info.*target.member =
          type == kDwordValue
              ? value_to_text(bytes_read_value(in.read(std::min<std::int64_t>(length, 4)), 4))
              : in.text(length);
      break;
    case ValueForm::picture:
      read_picture(in, length, info.picture);
      break;
  }
}

void read_extended_content_description(ObjectReader& in, SongInfo& info) {
  std::int64_t count = in.word();
  for (std::int64_t i = 0; i < count && !in.at_end(); ++i) {
    std::string name = in.text(in.word());
    ByteSet type_and_length = in.read(4);
    std::int64_t type = bytes_read_value(type_and_length, 2);
    std::int64_t length = bytes_read_value(type_and_length, 2, 3);
    if (length == 0) continue;
    std::int64_t value_end = in.position() + length;
    const auto& names = g_asf_attribute_names;
    auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end())
      read_attribute_value(in, kAttributeTargets[found - names.begin()], type, length, info);
    // The next descriptor follows the value, whatever was read of it; a picture found past a
    // cut-short length is passed whole.
    in.move_to(std::max(value_end, in.position()));
  }
}

void read_codec_list(ObjectReader& in, SongInfo& info) {
  in.skip(22);  // reserved id, entries count, the first entry's type
  info.format = in.text(2 * in.word());
  // For instance "128 kbps, 44 kHz, stereo 1-pass CBR".
  std::vector<std::string> parts = text_split(in.text(2 * in.word()), ",");
  parts.resize(std::max<std::size_t>(parts.size(), 3));
  info.bit_rate = text_trim_spaces(parts[0]);
  info.sample_rate = text_trim_spaces(parts[1]);
  info.channels = text_find(parts[2], "stereo") > 0 ? "立体声"
                  : text_find(parts[2], "mono") > 0 ? "单声道"
                                                    : "未知";
}

void read_file_properties(ObjectReader& in, SongInfo& info) {
  // File id, file size, creation date and packet count (40 bytes), then the play duration in
  // 100-ns units, the send duration, the preroll in ms and the flags.
  ByteSet fields = in.read(68);
  double play_duration = static_cast<double>(bytes_read_value(fields, 8, 41));
  double preroll = static_cast<double>(bytes_read_value(fields, 8, 57));
  bool broadcast = (bytes_read_value(fields, 4, 65) & 1) != 0;
  if (broadcast) return;  // a live stream has no play time
  info.duration = format_duration(real_to_int32((play_duration / 10000 - preroll) / 1000));
}

// The audio stream's format from its Stream Properties Object (a WAVEFORMATEX). Files whose codec
// list leaves the description empty, as some encoders write it, take the rates and the channel
// text from here instead, in the description's own words.
struct AudioFormat {
  std::int64_t channels = 0;
  std::int64_t sample_rate = 0;
  std::int64_t bytes_per_second = 0;
};

const ByteSet kStreamPropertiesGuid = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                       0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const ByteSet kAudioMediaGuid = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                                 0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};

void read_stream_properties(ObjectReader& in, AudioFormat& audio) {
  // Stream type, error correction type, time offset, two lengths, flags and a reserved DWORD
  // (54 bytes), then the type-specific data: format tag, channels, sample rate, bytes per second.
  ByteSet fields = in.read(66);
  if (bytes_left_part(fields, 16) != kAudioMediaGuid) return;
  audio.channels = bytes_read_value(fields, 2, 57);
  audio.sample_rate = bytes_read_value(fields, 4, 59);
  audio.bytes_per_second = bytes_read_value(fields, 4, 63);
}

void describe_from_stream(const AudioFormat& audio, SongInfo& info) {
  if (!info.bit_rate.empty() || !info.sample_rate.empty() || audio.sample_rate == 0) return;
  info.bit_rate = value_to_text(audio.bytes_per_second * 8 / 1000) + " kbps";
  info.sample_rate = value_to_text(audio.sample_rate / 1000) + " kHz";
  info.channels = audio.channels == 2 ? "立体声" : audio.channels == 1 ? "单声道" : "未知";
}

using ObjectRead = void (*)(ObjectReader&, SongInfo&);

struct ObjectKind {
  AsfGuid id;
  ObjectRead read;
};

constexpr ObjectKind kObjectKinds[] = {
    {kContentDescription, read_content_description},
    {kExtendedContentDescription, read_extended_content_description},
    {kCodecList, read_codec_list},
    {kFileProperties, read_file_properties},
};

}  // namespace

bool read_asf_info(NumberedFile& file, SongInfo& info) {
  clear_song_info(info);
  if (file.read(16) != g_asf_guids[kHeaderObject]) return false;

  // The Header Object's size (not needed), its object count and two reserved bytes.
  ByteSet header = file.read(14);
  auto count = static_cast<std::int32_t>(bytes_read_value(header, 4, 9));
  AudioFormat audio;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int64_t start = file.position();
    if (start >= file.size()) break;
    ByteSet object_header = file.read(kObjectHeaderSize);
    std::int64_t size = bytes_read_value(object_header, 8, 17);
    if (size < kObjectHeaderSize) break;  // cannot hold itself: the walk would stand still
    // An object reaching past the file ends at the file's end, and so does the walk.
    std::int64_t end = start + std::min(size, file.size() - start);
    ByteSet id = bytes_left_part(object_header, 16);
    if (id == kStreamPropertiesGuid && audio.sample_rate == 0) {
      ObjectReader in(file, end);
      read_stream_properties(in, audio);
    }
    for (const auto& kind : kObjectKinds) {
      if (id != g_asf_guids[kind.id]) continue;
      ObjectReader in(file, end);
      kind.read(in, info);
      break;
    }
    // The next object follows by the stated size, however much of this one was read.
    file.seek(SeekBase::start, end);
  }
  describe_from_stream(audio, info);
  return true;
}

bool read_asf_info(const std::string& path, SongInfo& info) {
  return read_clearing(path, info, read_asf_info);
}

}  // namespace tavu
