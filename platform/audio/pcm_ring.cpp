#include "platform/audio/pcm_ring.h"

#include <algorithm>
#include <cstring>

namespace tavu::audio {

PcmRing::PcmRing(std::size_t capacity_frames, int channels)
    : samples_(capacity_frames * channels),
      capacity_(capacity_frames),
      channels_(static_cast<std::size_t>(channels)) {}

std::size_t PcmRing::write(const std::int16_t* in, std::size_t frames) {
  frames = std::min(frames, space());
  std::size_t tail = (head_ + count_) % capacity_;
  std::size_t first = std::min(frames, capacity_ - tail);
  std::memcpy(&samples_[tail * channels_], in, first * channels_ * sizeof(std::int16_t));
  std::memcpy(samples_.data(), in + first * channels_,
              (frames - first) * channels_ * sizeof(std::int16_t));
  count_ += frames;
  return frames;
}

std::size_t PcmRing::read(std::int16_t* out, std::size_t frames) {
  frames = std::min(frames, count_);
  std::size_t first = std::min(frames, capacity_ - head_);
  std::memcpy(out, &samples_[head_ * channels_], first * channels_ * sizeof(std::int16_t));
  std::memcpy(out + first * channels_, samples_.data(),
              (frames - first) * channels_ * sizeof(std::int16_t));
  head_ = (head_ + frames) % capacity_;
  count_ -= frames;
  return frames;
}

}  // namespace tavu::audio
