#include "platform/audio/mp3_info_frame.h"

#include <array>
#include <cstring>
#include <fstream>

#include "platform/audio/mp3_frame_header.h"

namespace tavu::audio {

namespace {

// ID3v2 tags in a row before the first frame that are skipped; a file with more has none we read.
constexpr int kMaxLeadingTags = 16;
constexpr std::size_t kId3HeaderSize = 10;
// The info frame's header, side information, blocks and LAME extension fit in this.
constexpr std::size_t kInfoFrameBytes = 256;
constexpr std::size_t kTocBytes = 100;
constexpr std::size_t kLameDelaysAt = 21;  // after the encoder's 9-byte name

enum XingFlag : std::uint32_t { kFrames = 1, kBytes = 2, kToc = 4, kQuality = 8 };

std::uint32_t u32be(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool starts_with(const std::uint8_t* p, const char* text) {
  return std::memcmp(p, text, std::strlen(text)) == 0;
}

// An ID3v2 header as FFmpeg accepts one: "ID3", no 0xFF version bytes, a synchsafe size.
bool is_id3v2_header(const std::uint8_t* p) {
  return starts_with(p, "ID3") && p[3] != 0xFF && p[4] != 0xFF &&
         ((p[6] | p[7] | p[8] | p[9]) & 0x80) == 0;
}

// The whole tag: header, body and, in version 4, a footer.
std::int64_t id3v2_tag_size(const std::uint8_t* p) {
  std::int64_t body = std::int64_t{p[6]} << 21 | std::int64_t{p[7]} << 14 | p[8] << 7 | p[9];
  bool footer = p[3] == 4 && (p[5] & 0x10) != 0;
  return static_cast<std::int64_t>(kId3HeaderSize) * (footer ? 2 : 1) + body;
}

}  // namespace

std::optional<Mp3InfoFrame> parse_mp3_info_frame(const std::uint8_t* bytes, std::size_t size) {
  std::optional<Mp3FrameHeader> header = parse_mp3_frame_header(bytes, size);
  if (!header) return std::nullopt;
  Mp3InfoFrame info;
  info.sample_rate = header->sample_rate;
  info.samples_per_frame = header->samples_per_frame;

  // The block follows the side information (where LAME and FFmpeg put it, checksum or not).
  std::size_t at = 4 + static_cast<std::size_t>(header->side_info_bytes);
  if (size < at + 12 || !(starts_with(bytes + at, "Xing") || starts_with(bytes + at, "Info"))) {
    return std::nullopt;
  }
  std::uint32_t flags = u32be(bytes + at + 4);
  if ((flags & kFrames) == 0) return std::nullopt;
  info.frames = u32be(bytes + at + 8);
  at += 12;
  if ((flags & kBytes) != 0) at += 4;
  if ((flags & kToc) != 0) at += kTocBytes;
  if ((flags & kQuality) != 0) at += 4;

  if (info.frames == 0 || size < at + kLameDelaysAt + 3) return std::nullopt;
  const std::uint8_t* lame = bytes + at;
  if (!starts_with(lame, "LAME") && !starts_with(lame, "Lavf") && !starts_with(lame, "Lavc")) {
    return std::nullopt;
  }
  const std::uint8_t* delays = lame + kLameDelaysAt;  // two 12-bit numbers
  info.encoder_delay = delays[0] << 4 | delays[1] >> 4;
  info.padding = (delays[1] & 0x0F) << 8 | delays[2];
  return info;
}

std::optional<Mp3InfoFrame> read_mp3_info_frame(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::array<std::uint8_t, kInfoFrameBytes> bytes{};
  auto read_at = [&](std::int64_t offset, std::size_t count) -> std::size_t {
    file.clear();
    file.seekg(offset);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(file.gcount());
  };
  std::int64_t offset = 0;
  for (int tags = 0; tags < kMaxLeadingTags; ++tags) {
    if (read_at(offset, kId3HeaderSize) < kId3HeaderSize || !is_id3v2_header(bytes.data())) break;
    offset += id3v2_tag_size(bytes.data());
  }
  return parse_mp3_info_frame(bytes.data(), read_at(offset, bytes.size()));
}

}  // namespace tavu::audio
