#include "info/flac.h"

#include <cstdint>

#include "info/id3v2.h"
#include "info/reader_file.h"
#include "info/text_conversions.h"
#include "info/vorbis_comment.h"
#include "platform/runtime/text.h"

namespace tavu {

namespace {

constexpr int kStreamInfo = 0;
constexpr int kVorbisComment = 4;
constexpr std::uint8_t kLastBlock = 0x80;
constexpr std::uint8_t kTypeMask = 0x7F;
// A block's length field has 24 bits, so no real comment block holds more.
constexpr std::int64_t kMostBlockBytes = (std::int64_t{1} << 24) - 1;
// Real files carry a handful of metadata blocks; a run of zero bytes reads as empty blocks, 4 bytes
// each, which over a sparse file of gigabytes would otherwise walk for minutes.
constexpr int kMostBlocks = 4096;

constexpr VorbisCommentKey kKeys[] = {
    {"ARTIST", &SongInfo::artist},     {"ALBUM", &SongInfo::album},
    {"TRACKNUMBER", &SongInfo::track}, {"TITLE", &SongInfo::title},
    {"DATE", &SongInfo::year},         {"GENRE", &SongInfo::genre},
    {"COMMENT", &SongInfo::comment},   {"LYRICS", &SongInfo::lyrics},
    {"URL", &SongInfo::url},           {"COPYRIGHT", &SongInfo::copyright},
};

std::string channel_text(int channels) {
  return channels == 1 ? "单声道" : channels == 2 ? "立体声" : "多声道";
}

// Only data bytes 10 to 17 are read: 20 bits of sample rate, 3 of channels - 1, 5 of bits per
// sample - 1 and the 36-bit sample count, of which the low 32 bits are kept as a signed number.
// Bytes missing at the end of the file count as 0.
void read_stream_info(NumberedFile& file, std::int64_t length, SongInfo& info) {
  std::int64_t data_start = file.position();
  file.seek(SeekBase::current, 10);
  auto packed = static_cast<std::uint64_t>(bytes_read_value_be(file.read(8), 8));
  auto sample_rate = static_cast<std::int64_t>(packed >> 44);
  int channels = static_cast<int>((packed >> 41) & 7) + 1;
  int bits_per_sample = static_cast<int>((packed >> 36) & 31) + 1;
  double total = static_cast<std::int32_t>(packed & 0xFFFFFFFF);

  info.duration = format_duration(sample_rate > 0 ? real_to_int32(total / sample_rate) : 0);
  info.sample_rate = value_to_text(sample_rate);
  // The ratio of the whole file to the raw audio. A stream that does not state its sample count
  // (0) has no raw size, so it gets no ratio.
  double uncompressed = total * channels * bits_per_sample / 8;
  if (uncompressed != 0) {
    info.bit_rate =
        value_to_text(real_round(static_cast<double>(file.size()) / uncompressed * 100));
  }
  info.channels = channel_text(channels);
  file.seek(SeekBase::start, data_start + length);
}

}  // namespace

bool read_flac_info(NumberedFile& file, SongInfo& info) {
  clear_song_info(info);
  // Some taggers put an ID3v2 tag in front of the marker; decoders step over it.
  file.seek(SeekBase::start, id3v2_tag_extent(file));
  if (file.read(4) != to_bytes("fLaC")) return false;

  for (int blocks = 0; blocks < kMostBlocks && !file.at_end(); ++blocks) {
    ByteSet header = file.read(4);  // bytes past the end count as 0
    auto flags = static_cast<std::uint8_t>(bytes_read_value(header, 1));
    std::int64_t length = bytes_read_value_be(header, 3, 2);
    if (length > 0) {
      switch (flags & kTypeMask) {
        case kStreamInfo:
          read_stream_info(file, length, info);
          break;
        case kVorbisComment: {
          CommentFile comments{file};
          // Some taggers wrote a length short of the comments, so the comments are read on past it
          // (a count of billions ends with the file's budget); the walk goes on where they end.
          info.format =
              "Free Lossless Audio Codec(" +
              kept_value_text(read_vorbis_comments(comments, kKeys, info, kMostBlockBytes)) + ")";
          break;
        }
        default:  // pictures, padding, seek tables...: passed over unread
          file.seek(SeekBase::current, length);
          break;
      }
    }
    if (flags & kLastBlock) return true;
  }
  return false;
}

bool read_flac_info(const std::string& path, SongInfo& info) {
  return read_clearing(path, info, read_flac_info);
}

}  // namespace tavu
