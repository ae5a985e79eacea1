// What a stream decodes to, counted from its packets alone for a file whose container does not
// state it (an MP3 without an info frame) or states more than the file can hold: the packets'
// durations less the samples the decoder is told to drop. The count reads the file through on a
// demuxer of its own, without decoding, a step at a time, so that it can go on beside playback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/ffmpeg_ptr.h"

namespace tavu::audio {

// The samples the demuxer has the decoder drop from a packet: at its start (the encoder's delay)
// and at its end (padding), as a LAME tag or an Ogg page tells.
struct DroppedSamples {
  std::int64_t start = 0;
  std::int64_t end = 0;
};
DroppedSamples dropped_samples(const AVPacket& packet);

class LengthCount {
 public:
  // A count of stream `stream_index` of the file at `path`, which decodes at `rate` Hz; null when
  // the file cannot be read.
  static std::unique_ptr<LengthCount> start(const std::string& path, int stream_index, int rate);

  // Counts up to `packets` more packets; true once the count is over: the end is reached, or a
  // packet does not know its duration.
  bool count(int packets);
  // The sample frames counted so far; -1 when a packet did not know its duration.
  std::int64_t frames() const;
  // The whole stream's sample frames, from those counted so far and their share of the file.
  std::int64_t estimate() const;

 private:
  LengthCount() = default;
  void add(const AVPacket& packet);
  std::int64_t to_frames(std::int64_t duration) const;

  FfmpegPtr<AVFormatContext> format_;
  FfmpegPtr<AVPacket> packet_;
  const AVStream* stream_ = nullptr;
  int rate_ = 0;
  // In the stream's time base.
  std::int64_t total_ = 0;
  std::int64_t max_total_ = 0;
  std::int64_t max_per_byte_ = 0;
  std::int64_t skip_owed_ = 0;  // of the start's samples, what later packets still lose
  // The bytes of the file from the first counted packet to the end of the last one.
  std::int64_t first_byte_ = -1;
  std::int64_t end_byte_ = -1;
  bool known_ = true;
  bool finished_ = false;
};

}  // namespace tavu::audio
