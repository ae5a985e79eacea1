// MP3's bit reservoir after a seek. A Layer III frame's main data may begin in the frames before
// it, up to 511 bytes back at MPEG-1 and 255 at MPEG-2 and 2.5; a decoder that starts at a frame
// has not seen those bytes and plays the granules that lie in them as silence. How many frames
// that spans depends on their sizes: two at 128 kbit/s, twenty at 8 kbit/s, where a frame carries
// a dozen bytes of main data. This follows the frames a decoder has been given since it started
// and tells whether each one finds all of its main data, as the frame itself states.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavu::audio {

class Mp3Reservoir {
 public:
  // The decoder starts afresh: it holds no main data.
  void restart() { held_ = 0; }
  // Follows the frames of a packet on their way to the decoder; false when one of them begins its
  // main data further back than the decoder holds. Bytes that are not a Layer III frame pass.
  bool take(const std::uint8_t* data, std::size_t size);
  // Whether every later frame finds its main data: the decoder holds as much as any frame reaches.
  bool full() const { return held_ >= reach_; }

 private:
  std::int64_t held_ = 0;  // bytes of main data since the start, up to the reach
  int reach_ = 511;        // the furthest the frames' version lets main data begin back
};

}  // namespace tavu::audio
