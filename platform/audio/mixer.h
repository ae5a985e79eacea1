// The mixer: every stream that plays, brought to the output rate and added into one stereo
// 16-bit signal for the output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/mix_channel.h"
#include "platform/audio/stream.h"

namespace tavu::audio {

class Mixer {
 public:
  explicit Mixer(int rate) : rate_(rate) {}

  int rate() const { return rate_; }
  void add(std::shared_ptr<Stream> stream);
  // Once this returns, the output no longer touches the stream.
  void remove(const Stream& stream);
  bool any_playing() const;
  // Whether every stream has decoded what `frames` frames of mix take.
  bool ready(std::size_t frames) const;

  // Writes `frames` interleaved stereo frames. With `wait`, waits for lagging decoders rather
  // than leaving silence in their place.
  void mix(std::int16_t* out, std::size_t frames, bool wait = false);

 private:
  const int rate_;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<MixChannel>> channels_;
  std::vector<float> sum_;
};

}  // namespace tavu::audio
