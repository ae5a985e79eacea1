// A fixed ring of float sample frames between a stream's decoder and the mixer, one plane per
// channel, so the decoder's planar output goes in and the mixer's loops read it without
// reshuffling. The writer fills free frames in place and then commits them; the reader holds
// filled frames while it reads them in place and then releases them. Not locked: its owner
// guards the calls, and the samples of a run are only touched by the side that got it.
#pragma once

#include <cstddef>
#include <vector>

namespace tavu::audio {

class PcmRing {
 public:
  PcmRing(std::size_t capacity_frames, int channels);

  // Frames [first, first + frames) of every plane, without a wrap inside.
  struct Run {
    std::size_t first;
    std::size_t frames;
  };

  std::size_t capacity() const { return capacity_; }
  std::size_t frames() const { return count_; }
  std::size_t space() const { return capacity_ - count_; }
  float* plane(int channel) { return &samples_[static_cast<std::size_t>(channel) * capacity_]; }
  const float* plane(int channel) const {
    return &samples_[static_cast<std::size_t>(channel) * capacity_];
  }

  // The free frames that follow the filled ones, up to the wrap.
  Run writable() const;
  // Makes `frames` of the writable run filled.
  void commit(std::size_t frames);
  // The oldest filled frames, up to the wrap.
  Run readable() const;
  // Keeps the first `frames` of the readable run from the writer, even across clear, until
  // release.
  void hold(std::size_t frames) { held_ = frames; }
  // Frees `frames` of the readable run.
  void release(std::size_t frames);
  // Drops every filled frame but the held ones.
  void clear();

 private:
  std::vector<float> samples_;
  std::size_t capacity_;
  std::size_t head_ = 0;  // frame index of the oldest frame
  std::size_t count_ = 0;
  std::size_t held_ = 0;  // frames from head_ on that the reader reads
};

}  // namespace tavu::audio
