// Bounds on a demuxer's reading of its file. FFmpeg's demuxers look for their next packet through
// whatever the file holds, gigabytes of zeros included, within a single call; the guard is their
// interrupt callback, asked before each read from the file, and makes the reads fail once a bound
// is passed.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/audio/ffmpeg_ptr.h"
#include "platform/audio/read_allowance.h"
#include "platform/runtime/seam.h"

namespace tavu::audio {

using ReadClock = std::chrono::steady_clock;
// The clock of the guards' deadlines.
ReadClock::time_point read_clock_now();
// The clock in place of ReadClock for the guards' deadlines (tests drive time by hand).
extern Seam<ReadClock::time_point()> read_clock_seam;
// Tests: called on the reading thread before each read of a stream's file (its opening's and its
// decode thread's), where it may hold the read as a stalled network share would.
extern Seam<void()> stream_read_gate_seam;

// The bytes a packet's sound takes as 64-bit samples, which no codec's packet exceeds; the packet's
// own size when it does not tell its duration, nor its stream its rate and channels.
std::int64_t sound_bytes(const AVPacket& packet, const AVStream& stream);

class ReadGuard {
 public:
  // What cut the last read short.
  enum class Cut { kNone, kBudget, kGap, kStop };

  // Every read fails once `stopped` is set, from any thread.
  explicit ReadGuard(const std::atomic<bool>& stopped) : stopped_(stopped) {}
  ReadGuard(const ReadGuard&) = delete;
  ReadGuard& operator=(const ReadGuard&) = delete;

  // Becomes the interrupt callback of `format`, allocated and not yet opened, with a whole
  // allowance; the guard must outlive it.
  void attach(AVFormatContext& format);
  // When the demuxer is gone.
  void detach() { format_ = nullptr; }
  // Reads fail once the demuxer has read `bytes` past where it stands, and once `deadline` is
  // past: for what an opening may read. Until lifted.
  void set_budget(std::int64_t bytes, std::optional<ReadClock::time_point> deadline = {});
  void set_deadline(ReadClock::time_point deadline) { deadline_ = deadline; }
  // Reads go on from where the demuxer stands, also after the budget cut one short: what the
  // demuxer was reading then may be lost.
  void lift_budget();
  // Whether the budget is spent: the next read would fail.
  bool over_budget() const;
  // av_read_frame, which fails, as at the end of the file, where a stretch without sound ends
  // the stream (see ReadAllowance).
  int read_frame(AVPacket& packet);
  // After a seek: the reader stands elsewhere, with a whole allowance.
  void restart_allowance() { allowance_ = {}; }
  // What cut a read short since the budget was last set or lifted: a demuxer whose read failed
  // gives nothing more, and may first give what it still held.
  Cut cut() const { return cut_; }
  // How far the demuxer has read the file: the end of what its buffer holds.
  std::int64_t position() const;

 private:
  static int interrupted(void* guard);
  Cut check();

  const std::atomic<bool>& stopped_;
  AVFormatContext* format_ = nullptr;
  std::int64_t budget_end_ = INT64_MAX;
  std::optional<ReadClock::time_point> deadline_;
  ReadAllowance allowance_;
  std::int64_t gap_end_ = INT64_MAX;  // while read_frame reads
  Cut cut_ = Cut::kNone;
};

}  // namespace tavu::audio
