#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace tavu::audio {

void Mixer::add(std::shared_ptr<Stream> stream) {
  auto channel = std::make_unique<MixChannel>(std::move(stream), rate_);
  std::lock_guard lock(mutex_);
  channels_.push_back(std::move(channel));
}

void Mixer::remove(const Stream& stream) {
  std::unique_ptr<MixChannel> removed;  // released after the lock
  std::lock_guard lock(mutex_);
  auto found = std::find_if(channels_.begin(), channels_.end(),
                            [&](const auto& channel) { return &channel->stream() == &stream; });
  if (found == channels_.end()) return;
  removed = std::move(*found);
  channels_.erase(found);
}

bool Mixer::any_playing() const {
  std::lock_guard lock(mutex_);
  return std::any_of(channels_.begin(), channels_.end(),
                     [](const auto& channel) { return channel->stream().playing(); });
}

void Mixer::mix(std::int16_t* out, std::size_t frames, bool wait) {
  std::lock_guard lock(mutex_);
  sum_.assign(2 * frames, 0.0f);
  for (auto& channel : channels_) channel->add_to(sum_.data(), frames, wait);
  const float* sum = sum_.data();
  for (std::size_t i = 0; i < 2 * frames; ++i) {
    // Clipped and rounded half away from zero without a branch, so the loop vectorises.
    float sample = std::min(std::max(sum[i] * 32768.0f, -32768.0f), 32767.0f);
    out[i] = static_cast<std::int16_t>(sample + std::copysign(0.5f, sample));
  }
}

}  // namespace tavu::audio
