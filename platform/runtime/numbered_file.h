// Files read by number in the run time's manner: opened read-only (others may read too), a 64-bit
// byte position from the start, reads that stop at the end of the file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/bytes.h"

namespace tavu {

enum class SeekBase { start = 1, end = 2, current = 3 };

// Owns one open file. A file that could not be opened behaves as an empty one: every operation
// does nothing and every read returns nothing. Reads go through a block buffer, so readers may
// read a byte at a time without paying a system call for each.
class NumberedFile {
 public:
  NumberedFile() = default;
  explicit NumberedFile(const std::string& path);
  ~NumberedFile();
  NumberedFile(const NumberedFile&) = delete;
  NumberedFile& operator=(const NumberedFile&) = delete;
  NumberedFile(NumberedFile&& other) noexcept;
  NumberedFile& operator=(NumberedFile&& other) noexcept;

  bool is_open() const { return fd_ >= 0; }

  // The next n bytes, fewer near the end, none at or past the end or for n <= 0.
  ByteSet read(std::int64_t n);
  // Moves the position; a target before the start fails and leaves the position as it was.
  bool seek(SeekBase base, std::int64_t offset);
  std::int64_t position() const { return position_; }
  std::int64_t size() const { return size_; }
  bool at_end() const { return position_ >= size_; }
  void close();

 private:
  bool fill_buffer(std::int64_t at);

  int fd_ = -1;
  std::int64_t position_ = 0;
  std::int64_t size_ = 0;
  ByteSet buffer_;
  std::int64_t buffer_start_ = 0;
};

}  // namespace tavu
