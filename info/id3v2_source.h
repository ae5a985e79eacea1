// The bytes of an ID3v2 tag as its frames are walked: straight from the file, or from memory
// where unsynchronisation had to be undone first.
#pragma once

#include <cstdint>

#include "platform/runtime/bytes.h"
#include "platform/runtime/numbered_file.h"

namespace tavu {

// Unsynchronisation puts a zero byte after every FF that could be taken for an MPEG sync; undoing
// it drops the zero byte of every FF 00 pair.
ByteSet undo_unsynchronisation(ByteSet bytes);

class Id3v2Source {
 public:
  // The file from its position, the tag ending at `end`. Reads stop at the end of the file, not
  // at the tag's end: a frame that overruns the tag reads what the file holds.
  Id3v2Source(NumberedFile& file, std::int64_t end) : file_(&file), end_(end) {}
  // Bytes in memory, the tag ending with them.
  explicit Id3v2Source(ByteSet bytes)
      : bytes_(std::move(bytes)), end_(static_cast<std::int64_t>(bytes_.size())) {}

  ByteSet read(std::int64_t n);
  void read_append(ByteSet& out, std::int64_t n);
  void skip(std::int64_t n);
  // n bytes that start `ahead` bytes past the position, which stays where it is.
  ByteSet peek(std::int64_t ahead, std::int64_t n);
  // Bytes from the position to the tag's end; 0 or less once the walk is there.
  std::int64_t left() const { return end_ - position(); }
  // The tag's end or the end of the data is reached.
  bool done() const;
  // Where the walk is, and a return to such a place.
  std::int64_t position() const { return file_ ? file_->position() : at_; }
  void move_to(std::int64_t position);

 private:
  NumberedFile* file_ = nullptr;
  ByteSet bytes_;
  std::int64_t at_ = 0;  // in `bytes_`
  std::int64_t end_;
};

}  // namespace tavu
