// One stream's way into the mix: pulled from its ring, brought to the output rate (and to at most
// two channels), scaled by its volume and added to the mix. The volume moves to a new value over
// a few milliseconds, so a change is heard at once and without a click.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/ffmpeg_ptr.h"
#include "platform/audio/stream.h"

namespace tavu::audio {

class MixChannel {
 public:
  MixChannel(std::shared_ptr<Stream> stream, int output_rate);

  const Stream& stream() const { return *stream_; }
  // Whether the stream has decoded what `frames` output frames take.
  bool ready(std::size_t frames) const;
  // Adds `frames` stereo frames of the stream, if it plays, to `mix`.
  void add_to(float* mix, std::size_t frames, bool wait);

 private:
  void restart_resampler();
  // Adds `frames` frames of the planes `left` and `right` (the same plane for one channel).
  void add_frames(float* mix, const float* left, const float* right, std::size_t frames);

  std::shared_ptr<Stream> stream_;
  int output_rate_;
  // A stream at the output rate with at most two channels is added as it comes; any other goes
  // through the resampler (which also folds more than two channels down to two).
  bool direct_;
  FfmpegPtr<SwrContext> resampler_;
  int mixed_channels_;  // channels of what is added: 1 or 2
  int right_plane_;     // the plane that goes to the right side: 1, or 0 for one channel
  std::size_t ramp_frames_;
  std::uint64_t epoch_ = 0;
  float gain_left_;
  float gain_right_;
  bool sounded_ = false;          // whether any frame has been added yet
  std::vector<float> resampled_;  // two planes of kBlockFrames frames
};

}  // namespace tavu::audio
