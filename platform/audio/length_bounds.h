// How long a stream can be, and how fast and wide. A length that a file states or that its packets
// add up to beyond these is damage, not sound, and would overflow the byte counts made of it.
#pragma once

#include <cstdint>

namespace tavu::audio {

// About 290 days at 44.1 kHz; at most 2^47 bytes of 16-bit PCM whatever the channel count.
constexpr std::int64_t kMaxLengthFrames = std::int64_t{1} << 40;
// No codec gives more sample frames per byte of its file: frames of digital silence in FLAC and
// Monkey's Audio come closest, at tens of thousands.
constexpr std::int64_t kMaxFramesPerByte = 65536;
constexpr int kMaxRate = 768000;
constexpr int kMaxChannels = 64;

// The most sample frames a file of `bytes` bytes can decode to; `bytes` < 0 when it is not known.
constexpr std::int64_t max_frames_in(std::int64_t bytes) {
  return bytes < 0 || bytes >= kMaxLengthFrames / kMaxFramesPerByte ? kMaxLengthFrames
                                                                    : bytes * kMaxFramesPerByte;
}

}  // namespace tavu::audio
