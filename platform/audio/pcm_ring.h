// A fixed ring of interleaved 16-bit sample frames between a stream's decoder and the mixer.
// Not locked: its owner guards it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavu::audio {

class PcmRing {
 public:
  PcmRing(std::size_t capacity_frames, int channels);

  std::size_t capacity() const { return capacity_; }
  std::size_t frames() const { return count_; }
  std::size_t space() const { return capacity_ - count_; }
  // Copies in up to `frames` frames (as many as there is room for) and returns how many.
  std::size_t write(const std::int16_t* in, std::size_t frames);
  // Copies out up to `frames` frames and returns how many.
  std::size_t read(std::int16_t* out, std::size_t frames);
  void clear() { head_ = count_ = 0; }

 private:
  std::vector<std::int16_t> samples_;
  std::size_t capacity_;
  std::size_t channels_;
  std::size_t head_ = 0;  // frame index of the oldest frame
  std::size_t count_ = 0;
};

}  // namespace tavu::audio
