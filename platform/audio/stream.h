// A stream: one decoded file with its own decode thread, which keeps a bounded ring of PCM filled
// ahead of the mixer, and the stream's transport state (playing, position, seek, volume).
//
// The transport calls come from the library's caller and return at once; pull comes from the
// output's thread. A stream that is not playing, or whose ring is full, costs no CPU: its decode
// thread waits on a condition variable. The decoder writes into the ring's free frames and the
// mixer reads its filled frames where they lie: the samples are not copied on the way.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/decoder.h"
#include "platform/audio/pcm_ring.h"
#include "platform/runtime/seam.h"

namespace tavu::audio {

// Tests: runs on a stream's thread before each step of its length count, so it may hold the count
// until the test has seen the length given at open.
extern Seam<void()> length_count_gate_seam;

class Stream {
 public:
  explicit Stream(std::unique_ptr<Decoder> decoder);
  // Quits and joins the decode thread.
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Tells the decode thread to quit: a read under way that the file's reader can cut short
  // returns at once, but a read the system holds (a stalled network share) returns only when the
  // system lets it. Whether it has quit by `deadline`.
  bool quit_by(std::chrono::steady_clock::time_point deadline);

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  // The decoder's length, final once its count is over; each one given is remembered, see
  // position_bytes.
  std::int64_t length_bytes();
  // Until every decoded frame has been pulled, less than the length - 1 and than the last length
  // given - 1, so that a caller holding that one does not see the end early; then at least every
  // length the stream has had.
  std::int64_t position_bytes() const;

  void play(bool restart);
  void pause();
  // Playing from a point: false, changing nothing, beyond the length.
  bool set_position(std::int64_t bytes);
  // Linear amplitude per output side, 0..1.
  void set_gains(float left, float right);
  float gain_left() const { return gain_left_.load(std::memory_order_relaxed); }
  float gain_right() const { return gain_right_.load(std::memory_order_relaxed); }
  // Playing and not yet at its end.
  bool playing() const;
  // Whether a pull of `frames` would get them all now, or all there will be.
  bool can_give(std::size_t frames) const;

  // Hands up to `max_frames` frames to `take` while the stream plays and returns how many, as
  // take(planes, frames, epoch) with one plane per channel, once or twice (where the ring wraps).
  // The epoch counts the stream's jumps (seeks, restarts): what the mixer still holds of the old
  // place must go. The planes stay valid during the call, which runs without the lock: the
  // frames stay in the ring, out of the decoder's reach, until it returns. One caller at a time.
  // Fewer frames when the decoder lags behind, unless `wait`, which waits for it (the output
  // without clock).
  template <typename Take>
  std::size_t pull(std::size_t max_frames, bool wait, Take&& take) {
    std::unique_lock lock(mutex_);
    if (!ready_to_pull(lock, max_frames, wait)) return 0;
    std::size_t taken = 0;
    while (taken < max_frames && playing_ && !ended_) {
      PcmRing::Run run = ring_.readable();
      std::size_t frames = std::min(run.frames, max_frames - taken);
      if (frames == 0) break;
      std::uint64_t epoch = epoch_;
      for (int c = 0; c < channels_; ++c) read_planes_[c] = ring_.plane(c) + run.first;
      ring_.hold(frames);
      taking_ = true;
      lock.unlock();
      take(read_planes_.data(), frames, epoch);
      lock.lock();
      taking_ = false;
      ring_.release(frames);
      taken += frames;
      // Counted at once, as a jump before the next run starts the count afresh; frames of the
      // place the stream jumped away from meanwhile do not count.
      if (epoch == epoch_) played_frames_ += static_cast<std::int64_t>(frames);
      taken_.notify_all();
    }
    after_pull();
    return taken;
  }

 private:
  std::int64_t frame_bytes() const { return 2 * static_cast<std::int64_t>(channels_); }
  std::size_t refill_frames() const { return ring_.capacity() / 2; }
  void jump_to(std::int64_t frame);
  // With the lock held: waits for the decoder if asked; whether the stream plays.
  bool ready_to_pull(std::unique_lock<std::mutex>& lock, std::size_t max_frames, bool wait);
  // With the lock held: marks the end once every decoded frame has been pulled, and wakes the
  // decoder when there is room.
  void after_pull();
  // With the lock held: whether the ring wants decoded frames.
  bool wants_frames() const;
  // With the lock held: counts a step of the length, a task for when the ring is full.
  void count_length(std::unique_lock<std::mutex>& lock);
  void decode_loop();

  const std::unique_ptr<Decoder> decoder_;
  const int rate_;
  const int channels_;
  const std::size_t chunk_frames_;

  mutable std::mutex mutex_;
  std::condition_variable work_ready_;  // wakes the decode thread
  std::condition_variable data_ready_;  // wakes a waiting pull
  std::condition_variable taken_;       // a pull's take has returned
  std::condition_variable quit_done_;   // the decode thread has quit
  PcmRing ring_;
  std::vector<const float*> read_planes_;  // the mixer's view of the ring, its caller's alone
  bool playing_ = false;
  bool ended_ = false;             // every decoded frame has been pulled
  bool decoder_finished_ = false;  // the decoder has no more frames for the ring
  bool filling_ = false;           // the decode thread fills the ring up before it sleeps again
  bool taking_ = false;            // a pull's take runs, without the lock
  bool seek_pending_ = false;
  bool quit_ = false;
  bool thread_quit_ = false;  // the decode thread has left its loop
  std::int64_t seek_frame_ = 0;
  std::int64_t length_frames_;
  std::int64_t longest_length_frames_;     // of every length the stream has had
  std::int64_t given_length_frames_ = -1;  // the last length_bytes gave, -1 before the first
  bool length_final_;
  std::int64_t played_frames_ = 0;
  std::uint64_t epoch_ = 0;

  std::atomic<float> gain_left_{1.0f};
  std::atomic<float> gain_right_{1.0f};
  std::thread thread_;
};

}  // namespace tavu::audio
