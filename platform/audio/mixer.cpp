/*
 * Keeps one channel per stream under a single mutex and sums them: mix zeroes a float buffer, has
 * each channel add its share, then converts the sum to 16-bit samples.
 */
#include "platform/audio/mixer.h"

#include <algorithm>

#include "platform/audio/pcm16.h"

namespace tavu::audio {

void Mixer::add(std::shared_ptr<Stream> stream) {
  // The channel, resampler included, is built before the lock is taken, so a mix in progress is
  // not held up by it.
  auto channel = std::make_unique<MixChannel>(std::move(stream), rate_);
  std::lock_guard lock(mutex_);
  channels_.push_back(std::move(channel));
}

void Mixer::remove(const Stream& stream) {
  std::unique_ptr<MixChannel> removed;  // released after the lock
  // Taking the lock waits out any mix in progress, which is why the stream is untouched once this
  // returns.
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

bool Mixer::ready(std::size_t frames) const {
  std::lock_guard lock(mutex_);
  return std::all_of(channels_.begin(), channels_.end(),
                     [&](const auto& channel) { return channel->ready(frames); });
}

void Mixer::mix(std::int16_t* out, std::size_t frames, bool wait) {
  std::lock_guard lock(mutex_);
  // Two floats per stereo frame, so 512 frames give 1024 zeros; a stream that does not play adds
  // nothing and stays silent.
  sum_.assign(2 * frames, 0.0f);
  for (auto& channel : channels_) channel->add_to(sum_.data(), frames, wait);
  to_pcm16(sum_.data(), out, 2 * frames);
}

}  // namespace tavu::audio
