#include "platform/audio/mp3_frame_header.h"

#include <array>

namespace tavu::audio {

std::optional<Mp3FrameHeader> parse_mp3_frame_header(const std::uint8_t* bytes, std::size_t size) {
  if (size < 4) return std::nullopt;
  std::uint32_t header = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                         std::uint32_t{bytes[2]} << 8 | bytes[3];
  std::uint32_t version = header >> 19 & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 reserved
  std::uint32_t layer = header >> 17 & 3;    // 1 for layer III
  std::uint32_t bit_rate = header >> 12 & 15;
  std::uint32_t rate = header >> 10 & 3;
  bool padded = (header >> 9 & 1) != 0;
  bool mono = (header >> 6 & 3) == 3;
  if (header >> 21 != 0x7FF || version == 1 || layer != 1 || bit_rate == 15 || rate == 3) {
    return std::nullopt;
  }
  constexpr std::array<int, 3> kMpeg1Rates = {44100, 48000, 32000};
  // Layer III bit rates in kbit/s by index; 0 is the free format.
  constexpr std::array<int, 15> kMpeg1BitRates = {0,   32,  40,  48,  56,  64,  80, 96,
                                                  112, 128, 160, 192, 224, 256, 320};
  constexpr std::array<int, 15> kMpeg2BitRates = {0,  8,  16, 24,  32,  40,  48, 56,
                                                  64, 80, 96, 112, 128, 144, 160};
  Mp3FrameHeader frame;
  frame.mpeg1 = version == 3;
  frame.sample_rate = kMpeg1Rates[rate] >> (frame.mpeg1 ? 0 : version == 2 ? 1 : 2);
  frame.samples_per_frame = frame.mpeg1 ? 1152 : 576;
  int kbits = (frame.mpeg1 ? kMpeg1BitRates : kMpeg2BitRates)[bit_rate];
  // The frame's bits are its samples' time at the bit rate; a padded frame has one byte more.
  frame.frame_bytes =
      kbits == 0 ? 0 : frame.samples_per_frame / 8 * kbits * 1000 / frame.sample_rate + padded;
  frame.checksum = (header >> 16 & 1) == 0;
  frame.side_info_bytes = frame.mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  return frame;
}

}  // namespace tavu::audio
