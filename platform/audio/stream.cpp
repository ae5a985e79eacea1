#include "platform/audio/stream.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/thread_name.h"

namespace tavu::audio {

constinit Seam<void()> length_count_gate_seam;

namespace {

// Decoded sound kept ahead of the mixer: about 3 s of CD audio, whatever the channel count.
constexpr std::size_t kRingBytes = 1024 * 1024;
// Packets of the length counted at a time: well under a millisecond, between looks at the ring.
constexpr int kPacketsPerCount = 200;
// The decode thread decodes this much at a time. It sleeps until half the ring is free, then fills
// it up in one go: about one wake-up every 1.5 s of playing.
constexpr std::size_t kChunkFrames = 4096;

std::size_t ring_frames(int channels) {
  return kRingBytes / (sizeof(float) * static_cast<std::size_t>(channels));
}

}  // namespace

Stream::Stream(std::unique_ptr<Decoder> decoder)
    : decoder_(std::move(decoder)),
      rate_(decoder_->rate()),
      channels_(decoder_->channels()),
      chunk_frames_(std::min(kChunkFrames, ring_frames(channels_) / 4)),
      ring_(ring_frames(channels_), channels_),
      read_planes_(static_cast<std::size_t>(channels_)),
      length_frames_(decoder_->length_frames()),
      longest_length_frames_(length_frames_),
      length_final_(decoder_->length_final()) {
  thread_ = std::thread([this] { decode_loop(); });
}

Stream::~Stream() {
  quit_by(std::chrono::steady_clock::now());
  thread_.join();
}

bool Stream::quit_by(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  quit_ = true;
  decoder_->stop();  // a read under way, however far it would go, returns at once
  work_ready_.notify_all();
  data_ready_.notify_all();
  return quit_done_.wait_until(lock, deadline, [&] { return thread_quit_; });
}

std::int64_t Stream::length_bytes() {
  std::lock_guard lock(mutex_);
  given_length_frames_ = length_frames_;
  return length_frames_ * frame_bytes();
}

std::int64_t Stream::position_bytes() const {
  std::lock_guard lock(mutex_);
  std::int64_t below =
      given_length_frames_ < 0 ? length_frames_ : std::min(length_frames_, given_length_frames_);
  std::int64_t frames = ended_ ? std::max(played_frames_, longest_length_frames_)
                               : std::min(played_frames_, std::max<std::int64_t>(below - 1, 0));
  return frames * frame_bytes();
}

void Stream::play(bool restart) {
  std::lock_guard lock(mutex_);
  if (restart) jump_to(0);
  playing_ = true;
}

void Stream::pause() {
  std::unique_lock lock(mutex_);
  playing_ = false;
  data_ready_.notify_all();
  // What the mixer is taking now is heard and counted before the position holds still.
  taken_.wait(lock, [&] { return !taking_; });
}

bool Stream::set_position(std::int64_t bytes) {
  std::int64_t frame = bytes / frame_bytes();
  std::lock_guard lock(mutex_);
  if (bytes < 0 || frame > length_frames_) return false;
  jump_to(frame);
  return true;
}

void Stream::set_gains(float left, float right) {
  gain_left_.store(left, std::memory_order_relaxed);
  gain_right_.store(right, std::memory_order_relaxed);
}

bool Stream::playing() const {
  std::lock_guard lock(mutex_);
  return playing_ && !ended_;
}

bool Stream::can_give(std::size_t frames) const {
  std::lock_guard lock(mutex_);
  return !playing_ || ended_ || decoder_finished_ || ring_.frames() >= frames;
}

// Called with the mutex held: what the ring holds belongs to the old place.
void Stream::jump_to(std::int64_t frame) {
  ring_.clear();
  seek_pending_ = true;
  seek_frame_ = frame;
  played_frames_ = frame;
  ended_ = false;
  decoder_finished_ = false;
  ++epoch_;
  work_ready_.notify_one();
}

bool Stream::ready_to_pull(std::unique_lock<std::mutex>& lock, std::size_t max_frames, bool wait) {
  if (wait && ring_.frames() < max_frames) {
    // Until the decoder has filled half the ring: waking for every chunk would cost more than the
    // mixing.
    data_ready_.wait(lock, [&] {
      return quit_ || !playing_ || ended_ || decoder_finished_ ||
             ring_.frames() >= std::max(max_frames, refill_frames());
    });
  }
  return playing_ && !ended_;
}

void Stream::after_pull() {
  if (ring_.frames() == 0 && decoder_finished_) ended_ = true;
  if (ring_.space() >= refill_frames()) work_ready_.notify_one();
}

bool Stream::wants_frames() const {
  return !decoder_finished_ && ring_.space() >= (filling_ ? chunk_frames_ : refill_frames());
}

void Stream::count_length(std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  if (auto* gate = length_count_gate_seam.get()) gate();
  bool final = decoder_->count_length(kPacketsPerCount);
  std::int64_t frames = decoder_->length_frames();
  lock.lock();
  if (!final) return;
  length_final_ = true;
  length_frames_ = frames;
  longest_length_frames_ = std::max(longest_length_frames_, frames);
}

void Stream::decode_loop() {
  name_this_thread("tavu-decode");
  std::vector<float*> planes(static_cast<std::size_t>(channels_));
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock,
                     [&] { return quit_ || seek_pending_ || wants_frames() || !length_final_; });
    if (!quit_ && !seek_pending_ && !wants_frames()) {
      count_length(lock);
      continue;
    }
    filling_ = true;
    if (quit_) {
      thread_quit_ = true;
      quit_done_.notify_all();
      return;
    }
    std::uint64_t epoch = epoch_;
    if (seek_pending_) {
      seek_pending_ = false;
      std::int64_t frame = seek_frame_;
      lock.unlock();
      decoder_->seek(frame);
      lock.lock();
      continue;
    }
    // The free run is the decode thread's alone until it commits it: the mixer reads only filled
    // frames, and a jump meanwhile makes the commit be dropped.
    PcmRing::Run run = ring_.writable();
    for (int c = 0; c < channels_; ++c) planes[c] = ring_.plane(c) + run.first;
    lock.unlock();
    std::size_t frames = decoder_->read(planes.data(), std::min(run.frames, chunk_frames_));
    lock.lock();
    if (epoch != epoch_) continue;  // the stream jumped meanwhile: this chunk is from the old place
    if (frames == 0) {
      decoder_finished_ = true;
    } else {
      ring_.commit(frames);
    }
    filling_ = ring_.space() >= chunk_frames_;
    if (decoder_finished_ || ring_.frames() >= refill_frames()) data_ready_.notify_all();
  }
}

}  // namespace tavu::audio
