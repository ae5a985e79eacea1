/*
 * Keeps the filled frames as count_ frames from head_; every run stops at the wrap, and held
 * frames survive clear.
 */
#include "platform/audio/pcm_ring.h"

#include <algorithm>

namespace tavu::audio {

PcmRing::PcmRing(std::size_t capacity_frames, int channels)
    : samples_(capacity_frames * static_cast<std::size_t>(channels)), capacity_(capacity_frames) {}

PcmRing::Run PcmRing::writable() const {
  // With capacity 8, head 6 and 3 frames filled, the tail is 1 and the run 5 frames.
  std::size_t tail = (head_ + count_) % capacity_;
  return {tail, std::min(space(), capacity_ - tail)};
}

void PcmRing::commit(std::size_t frames) {
  count_ += std::min(frames, writable().frames);
}

PcmRing::Run PcmRing::readable() const {
  return {head_, std::min(count_, capacity_ - head_)};
}

void PcmRing::release(std::size_t frames) {
  frames = std::min(frames, readable().frames);
  head_ = (head_ + frames) % capacity_;
  count_ -= frames;
  held_ = 0;
}

void PcmRing::clear() {
  count_ = held_;
  // With nothing held, an empty ring starts again at frame 0.
  if (held_ == 0) head_ = 0;
}

}  // namespace tavu::audio
