// Files read by number in the run time's manner: opened read-only (others may read too), a 64-bit
// byte position from the start, reads that stop at the end of the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime/bytes.h"
#include "platform/runtime/read_budget.h"

namespace tavu {

enum class SeekBase { start = 1, end = 2, current = 3 };

// Owns one open regular file. Anything else (a missing file, a folder, a FIFO, a device) cannot
// be opened: the object then behaves as an empty file, every operation doing nothing and every
// read returning nothing. Opening never blocks.
//
// A system call costs far more than copying a few hundred bytes, so small reads are served from a
// few windows of the file, each filled by one read, while large ones go straight into the
// caller's array. Readers may thus read a field at a time, and move between the head and the tail
// of a file, without paying a call for each.
//
// A file may be opened with a budget: once it is spent (or its stop requested), every read
// returns nothing and the file reads as ended, as a file cut short there would.
class NumberedFile {
 public:
  NumberedFile() = default;
  explicit NumberedFile(const std::string& path, ReadBudget budget = {});
  ~NumberedFile();
  NumberedFile(const NumberedFile&) = delete;
  NumberedFile& operator=(const NumberedFile&) = delete;

  bool is_open() const { return fd_ >= 0; }

  // The next n bytes, fewer near the end, none at or past the end or for n <= 0.
  ByteSet read(std::int64_t n);
  // The same bytes appended to `out`.
  void read_append(ByteSet& out, std::int64_t n);
  // Moves the position; a target before the start fails and leaves the position as it was.
  bool seek(SeekBase base, std::int64_t offset);
  std::int64_t position() const { return position_; }
  std::int64_t size() const { return size_; }
  bool at_end() const { return position_ >= size_ || budget_spent(); }
  // The budget is spent or its stop requested: nothing more is read.
  bool budget_spent() const { return budget_.spent(); }
  void close();

 private:
  static constexpr std::int64_t kWindowSize = 1024;
  static constexpr std::size_t kWindows = 3;

  struct Window {
    std::int64_t start = 0;
    std::int64_t length = 0;  // 0: holds nothing
    std::uint64_t last_use = 0;
    std::array<std::uint8_t, kWindowSize> bytes;  // left uninitialised: always read into first
  };

  // The bytes [at, at + n) from the disk into `to`; how many there were.
  std::int64_t read_at(std::int64_t at, std::uint8_t* to, std::int64_t n);
  // A window holding [at, at + n), filled now if none does; null when the file has no such bytes.
  const Window* window_for(std::int64_t at, std::int64_t n);

  int fd_ = -1;
  std::int64_t position_ = 0;
  std::int64_t size_ = 0;
  std::array<Window, kWindows> windows_;
  std::uint64_t uses_ = 0;
  ReadBudget budget_;
};

}  // namespace tavu
