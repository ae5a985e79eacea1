/*
 * Id3v2Source serves the tag's bytes either from the file, up to offset `end_`, or from memory
 * after unsynchronisation is undone. Its read, skip, peek, move_to and done calls each branch on
 * whether `file_` is set, so the frame walk runs the same way on both.
 */
#include "info/id3v2_source.h"

#include <algorithm>

namespace tavu {

ByteSet undo_unsynchronisation(ByteSet bytes) {
  // In place: the result is never longer, and a whole tag is not held twice.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[kept++] = bytes[i];
    // The zero after an 0xFF was inserted, so it is stepped over: FF 00 E0 becomes FF E0.
    if (bytes[i] == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0) ++i;
  }
  bytes.resize(kept);
  return bytes;
}

void Id3v2Source::read_append(ByteSet& out, std::int64_t n) {
  if (file_) return file_->read_append(out, n);
  if (n <= 0 || at_ >= end_) return;
  std::int64_t count = std::min(n, end_ - at_);
  auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(at_);
  out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(count));
  at_ += count;
}

ByteSet Id3v2Source::read(std::int64_t n) {
  ByteSet out;
  read_append(out, n);
  return out;
}

void Id3v2Source::skip(std::int64_t n) {
  if (file_) {
    file_->seek(SeekBase::current, n);
  } else if (n > 0) {
    at_ = std::min(end_, at_ + std::min(n, end_));
  }
}

void Id3v2Source::move_to(std::int64_t position) {
  if (file_) {
    file_->seek(SeekBase::start, position);
  } else {
    at_ = std::clamp<std::int64_t>(position, 0, end_);
  }
}

ByteSet Id3v2Source::peek(std::int64_t ahead, std::int64_t n) {
  if (ahead < 0) return {};
  // The middle part is 1-based, hence the +1.
  if (!file_) return bytes_middle_part(bytes_, at_ + ahead + 1, n);
  std::int64_t back = file_->position();
  ByteSet out;
  if (file_->seek(SeekBase::current, ahead)) out = file_->read(n);
  // The position is restored even when the seek failed, so peeking never moves the walk.
  file_->seek(SeekBase::start, back);
  return out;
}

bool Id3v2Source::done() const {
  return file_ ? file_->position() >= end_ || file_->at_end() : at_ >= end_;
}

}  // namespace tavu
