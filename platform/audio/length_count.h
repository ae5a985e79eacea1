// What a stream decodes to, counted from its packets alone for a file whose container does not
// state it (an MP3 without an info frame) or states more than the file can hold: the packets'
// durations less the samples the decoder is told to drop. The count reads the file through on a
// demuxer of its own, without decoding, a step at a time, so that it can go on beside playback.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/ffmpeg_ptr.h"
#include "platform/audio/read_guard.h"

namespace tavu::audio {

// The samples the demuxer has the decoder drop from a packet: at its start (the encoder's delay)
// and at its end (padding), as a LAME tag or an Ogg page tells.
struct DroppedSamples {
  std::int64_t start = 0;
  std::int64_t end = 0;
};
DroppedSamples dropped_samples(const AVPacket& packet);

// Bounds on a step of the count beside its packets: what it may cost, not where the sound ends.
struct CountBudget {
  std::int64_t bytes;
  ReadClock::time_point deadline;
};

class LengthCount {
 public:
  // A count of stream `stream_index` of the file at `path`, which decodes at `rate` Hz; null when
  // the file cannot be read. Its reads fail once `stopped` is set.
  static std::unique_ptr<LengthCount> start(const std::string& path, int stream_index, int rate,
                                            const std::atomic<bool>& stopped);

  // Counts up to `packets` more packets; true once the count is over: at the end of the sound,
  // where decoding ends too (the end of the file, or a stretch without packets beyond the gap
  // allowance, see GapAllowance), or at a packet that does not know its duration. With a `budget`,
  // the step also ends once it has read budget.bytes, or once its deadline is past and some sound
  // is counted; a packet whose reading that cuts short is lost, and the next step counts afresh.
  bool count(int packets, std::optional<CountBudget> budget = std::nullopt);
  // The sample frames counted so far; -1 when a packet did not know its duration.
  std::int64_t frames() const;
  // The whole stream's sample frames: once the count is over, those counted; before, those
  // counted and as many as the rest of the file holds at the rate of the counted packets that
  // hold nothing but sound (a stretch without sound read through so far counts for nothing).
  // -1 when nothing is counted yet or a packet did not know its duration.
  std::int64_t estimate() const;

 private:
  explicit LengthCount(const std::atomic<bool>& stopped) : guard_(stopped) {}
  // Opens the file afresh, the count at its start; false when it cannot be read.
  bool open();
  void add(const AVPacket& packet);
  std::int64_t to_frames(std::int64_t duration) const;

  std::string path_;
  int stream_index_ = -1;
  ReadGuard guard_;  // outlives the demuxer, which calls it
  FfmpegPtr<AVFormatContext> format_;
  FfmpegPtr<AVPacket> packet_;
  const AVStream* stream_ = nullptr;
  int rate_ = 0;
  enum class State {
    kCounting,
    kLost,  // a budget cut a packet's reading short: the count starts afresh
    kOver,
  };
  State state_ = State::kCounting;
  // In the stream's time base; -1 once a packet did not know its duration.
  std::int64_t total_ = 0;
  std::int64_t max_total_ = 0;
  std::int64_t max_per_byte_ = 0;
  std::int64_t skip_owed_ = 0;  // of the start's samples, what later packets still lose
  // The counted packets that hold nothing but sound, no more bytes than their sound takes (see
  // sound_bytes): their sound and their bytes.
  std::int64_t rate_sound_ = 0;
  std::int64_t rate_bytes_ = 0;
  std::int64_t end_byte_ = -1;  // after the last packet counted
};

}  // namespace tavu::audio
