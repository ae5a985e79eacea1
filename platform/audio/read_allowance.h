// How far the reader of a stream may go through its file beyond what the stream's sound takes: the
// one rule by which decoding ends at a stretch of the file without sound (a region of zeros where
// a download has not arrived, frames strewn megabytes apart in a hostile file), and so the one by
// which the count of a stream's length ends.
//
// No codec takes more bytes for its sound than the sound takes as 64-bit samples: 706 KB a second
// of CD sound, where a real MP3 takes 40 KB at the most. The reader may read 16 MiB more than the
// sound it has found takes that way; it starts with those 16 MiB, and what it finds that holds no
// sound (a stretch between packets, a packet holding more bytes than its sound takes) is spent
// from them, while sound earns back what it does not take, up to 16 MiB again. So the holes of a
// partly downloaded file are passed over where sound lies between them, while a file with little
// sound among much else is read at most at 706 KB a second of CD sound, and ends where a stretch
// without sound outgrows what is left.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tavu::audio {

constexpr std::int64_t kMaxBytesWithoutSound = 16 << 20;
// How far a read may go beyond what is left before it is cut short: a packet may pay for itself,
// which is known only once it is read.
constexpr std::int64_t kReadAhead = 1 << 20;

class ReadAllowance {
 public:
  // The reader position at which a read is cut short; `position` is where the reader stands, for
  // when no packet has been read since the start or a seek.
  std::int64_t limit(std::int64_t position) const {
    std::int64_t from = after_ >= 0 ? after_ : position;
    std::int64_t ahead = std::max<std::int64_t>(left_, 0) + kReadAhead;
    return from > INT64_MAX - ahead ? INT64_MAX : from + ahead;
  }

  // Takes a packet of `size` bytes at byte `pos` whose sound takes `sound` bytes; `read` is how far
  // the reader went to find it, which counts where the demuxer does not tell where the packet, or
  // the one before, lies (`pos` -1). False when the file holds more without sound up to the
  // packet's end than is left: the stream ends before it, and every packet after it is refused.
  bool take(std::int64_t pos, std::int64_t size, std::int64_t read, std::int64_t sound) {
    if (left_ < 0) return false;
    // The packet and the stretch before it.
    std::int64_t passed = pos >= 0 && after_ >= 0 ? std::max<std::int64_t>(pos + size - after_, 0)
                                                  : std::max(size, read);
    std::int64_t without_sound = std::max<std::int64_t>(passed - sound, 0);
    if (without_sound > left_) {
      left_ = -1;
      return false;
    }
    std::int64_t earned = std::clamp<std::int64_t>(sound - passed, 0, kMaxBytesWithoutSound);
    left_ = std::min(left_ - without_sound + earned, kMaxBytesWithoutSound);
    after_ = pos >= 0 ? std::max(after_, pos + size) : -1;
    return true;
  }

 private:
  std::int64_t left_ = kMaxBytesWithoutSound;  // -1 once spent: the stream has ended
  std::int64_t after_ = -1;                    // the byte after the last packet, -1 when not known
};

}  // namespace tavu::audio
