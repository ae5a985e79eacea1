#include "info/ogg_vorbis.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "info/ogg_packets.h"
#include "info/reader_file.h"
#include "info/text_conversions.h"
#include "info/vorbis_comment.h"
#include "platform/runtime/text.h"

namespace tavu {

namespace {

constexpr std::string_view kCapturePattern = "OggS";
constexpr std::string_view kIdentificationHeader = "\x01vorbis";
constexpr std::string_view kCommentHeader = "\x03vorbis";
// The flag of a stream's last page, which may also carry others (a continued packet).
constexpr std::int64_t kEndOfStream = 4;
// The final page is looked for at the 12500 offsets from 5 to 12504 bytes before the end.
constexpr std::int64_t kNearestCandidate = 5;
constexpr std::int64_t kFarthestCandidate = 12504;

constexpr VorbisCommentKey kKeys[] = {
    {"TITLE", &SongInfo::title},
    {"ARTIST", &SongInfo::artist},
    {"ALBUM", &SongInfo::album},
    {"TRACKNUMBER", &SongInfo::track},
    {"DATE", &SongInfo::year},
    {"GENRE", &SongInfo::genre},
    {"COMMENT", &SongInfo::comment},
    {"PERFORMER", &SongInfo::performer},
    {"DESCRIPTION", &SongInfo::description},
    {"LYRICS", &SongInfo::lyrics},
};

std::string channel_text(std::int64_t channels) {
  switch (channels) {
    case 1:
      return "单声道";
    case 2:
      return "立体声";
    case 3:
      return "3通道";
    case 4:
      return "4通道";
    case 5:
      return "5.1通道";
    default:
      return "未知";
  }
}

bool read_matches(NumberedFile& file, std::string_view expected) {
  return file.read(static_cast<std::int64_t>(expected.size())) == to_bytes(expected);
}

void skip_segment_table(NumberedFile& file) {
  file.seek(SeekBase::current, bytes_read_value(file.read(1), 1));
}

// The headers where a standard stream puts them: the identification packet alone on the first
// page, the comment packet starting the second, which follows directly. A comment packet that runs
// on over further pages (a cover picture comes first) is read across their headers. Returns the
// sample rate, 0 when the first packet is not a Vorbis identification header.
std::int32_t read_headers(NumberedFile& file, SongInfo& info) {
  file.seek(SeekBase::current, 22);  // page header bytes 4 to 25
  skip_segment_table(file);
  if (!read_matches(file, kIdentificationHeader)) return 0;
  // Version (4), channels (1), sample rate (4), maximum and nominal bit rates (4 + 4).
  ByteSet fields = file.read(17);
  auto sample_rate = static_cast<std::int32_t>(bytes_read_value(fields, 4, 6));
  info.channels = channel_text(bytes_read_value(fields, 1, 5));
  info.sample_rate = value_to_text(sample_rate);

  // The last 6 bytes of the 30-byte packet; the second page follows.
  file.seek(SeekBase::current, 6);
  OggPacketReader comments(file);
  ByteSet packet_type;
  comments.read_append(packet_type, static_cast<std::int64_t>(kCommentHeader.size()));
  if (packet_type == to_bytes(kCommentHeader)) {
    // The packet states no length of its own: it ends with its pages, and the file's budget
    // bounds what is read of it. A comment over the bound (a cover picture) is passed over, and
    // the comments after it are read.
    constexpr std::int64_t kWholePacket = std::numeric_limits<std::int64_t>::max();
    info.format = "Vorbis(" +
                  kept_value_text(read_vorbis_comments(comments, kKeys, info, kWholePacket)) + ")";
  }
  return sample_rate;
}

// The low 32 bits, as a signed number, of the granule position of the page nearest to the end
// that is flagged end of stream, whatever its other flags; 0 when none starts in the searched
// range. The range is read once and searched in memory, nearest candidate first.
std::int32_t final_granule(NumberedFile& file) {
  std::int64_t size = file.size();
  std::int64_t first = std::max<std::int64_t>(0, size - kFarthestCandidate);
  file.seek(SeekBase::start, first);
  ByteSet tail = file.read(size - first);
  // Less than asked comes back when the file's budget is spent (or the file shrank).
  std::int64_t end = first + std::ssize(tail);
  for (std::int64_t at = end - kNearestCandidate; at >= first; --at) {
    auto page = tail.begin() + (at - first);  // at + 4 <= end, so the pattern lies inside
    if (!std::equal(kCapturePattern.begin(), kCapturePattern.end(), page)) continue;
    std::int64_t start = at - first + 1;  // 1-based, for the byte-array reads below
    if (!(bytes_read_value(tail, 1, start + 5) & kEndOfStream)) continue;
    return static_cast<std::int32_t>(bytes_read_value(tail, 8, start + 6));
  }
  return 0;
}

// The play time and the average bit rate from the granule position and the sample rate. Without
// a usable sample rate the play time is "0"; the bit rate is "0" only when the rate is 0.
void write_play_time(std::int32_t granule, std::int32_t sample_rate, std::int64_t file_length,
                     SongInfo& info) {
  if (granule <= 0) return;
  if (sample_rate <= 0) {
    info.duration = "0";
    if (sample_rate == 0) info.bit_rate = "0";
    return;
  }
  double seconds = static_cast<double>(granule) / sample_rate;
  info.duration = format_duration(real_to_int32(seconds));
  double ms = real_round(seconds * 1000);
  if (ms > 0) {
    info.bit_rate = value_to_text(real_round(static_cast<double>(file_length) / ms / 125 * 1000));
  }
}

}  // namespace

bool read_ogg_vorbis_info(NumberedFile& file, SongInfo& info) {
  clear_song_info(info);
  if (!read_matches(file, kCapturePattern)) return false;
  std::int32_t sample_rate = read_headers(file, info);
  write_play_time(final_granule(file), sample_rate, file.size(), info);
  return true;
}

bool read_ogg_vorbis_info(const std::string& path, SongInfo& info) {
  return read_clearing(path, info, read_ogg_vorbis_info);
}

}  // namespace tavu
