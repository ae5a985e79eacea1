#include "platform/audio/mp3_reservoir.h"

#include <algorithm>
#include <optional>

#include "platform/audio/mp3_frame_header.h"

namespace tavu::audio {

bool Mp3Reservoir::take(const std::uint8_t* data, std::size_t size) {
  bool whole = true;
  std::size_t at = 0;
  // A packet holds one frame from the MP3 demuxer, maybe several from another container.
  while (at < size) {
    std::optional<Mp3FrameHeader> frame = parse_mp3_frame_header(data + at, size - at);
    if (!frame) break;
    auto side_info = static_cast<std::size_t>(frame->side_info_offset());
    // The free format's header does not tell the frame's size: the rest of the packet is the frame.
    std::size_t bytes =
        frame->frame_bytes > 0 ? static_cast<std::size_t>(frame->frame_bytes) : size - at;
    bytes = std::min(bytes, size - at);
    if (bytes < side_info + 2) break;
    // The side information opens with where the main data begins: 9 bits at MPEG-1, 8 otherwise.
    const std::uint8_t* begin = data + at + side_info;
    int reach = frame->mpeg1 ? (begin[0] << 1 | begin[1] >> 7) : begin[0];
    reach_ = frame->mpeg1 ? 511 : 255;
    if (reach > held_) whole = false;
    auto main_data = static_cast<std::int64_t>(bytes) - frame->main_data_offset();
    held_ = std::min<std::int64_t>(held_ + std::max<std::int64_t>(main_data, 0), reach_);
    at += bytes;
  }
  return whole;
}

}  // namespace tavu::audio
