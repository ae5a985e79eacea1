// The info frame that LAME and FFmpeg put at the start of an MP3: an MPEG frame without sound
// whose "Xing" (variable bit rate) or "Info" (constant bit rate) block tells how many frames
// follow, and whose LAME extension tells the encoder's delay and padding in samples. With it the
// samples the file decodes to are known without reading the file through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tavu::audio {

struct Mp3InfoFrame {
  int sample_rate = 0;
  int samples_per_frame = 0;  // 1152 for MPEG-1, 576 for MPEG-2 and 2.5
  std::int64_t frames = 0;    // MPEG frames after the info frame
  int encoder_delay = 0;      // samples the encoder put before the sound
  int padding = 0;            // samples it put after the sound
};

// The info frame in `bytes`, which begin with its frame header; nullopt unless it is one with a
// frame count and a LAME extension (written by LAME, or by FFmpeg as "Lavf" or "Lavc").
std::optional<Mp3InfoFrame> parse_mp3_info_frame(const std::uint8_t* bytes, std::size_t size);

// The info frame of the file at `path`: its first frame, right after any ID3v2 tags.
std::optional<Mp3InfoFrame> read_mp3_info_frame(const std::string& path);

}  // namespace tavu::audio
