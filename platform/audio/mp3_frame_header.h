// The four-byte header of an MPEG audio Layer III frame (MPEG-1, 2 and 2.5) and what follows from
// it: the rate, the samples the frame holds, its size in bytes and the side information that comes
// before its main data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavu::audio {

struct Mp3FrameHeader {
  bool mpeg1 = false;
  int sample_rate = 0;
  int samples_per_frame = 0;  // 1152 for MPEG-1, 576 for MPEG-2 and 2.5
  // The whole frame, header included; 0 in the free format, whose header does not tell it.
  int frame_bytes = 0;
  bool checksum = false;  // two bytes of CRC after the header
  int side_info_bytes = 0;

  // After the header and the checksum.
  int side_info_offset() const { return checksum ? 6 : 4; }
  // After the side information: where the frame's share of main data begins.
  int main_data_offset() const { return side_info_offset() + side_info_bytes; }
};

// The Layer III frame header at `bytes`; nullopt when they start none.
std::optional<Mp3FrameHeader> parse_mp3_frame_header(const std::uint8_t* bytes, std::size_t size);

}  // namespace tavu::audio
