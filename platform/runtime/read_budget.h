// A bound on what reading one file may cost, whatever the file states, kept in two accounts of
// the same size: the bytes taken in from the disk, and the reads, each costing a least amount
// whether the disk or a window already read serves it (so a walk over many small pieces is
// bounded too, not only one over large ones). A stop request ends the reading at once. Moving the
// position costs nothing.
#pragma once

#include <cstdint>
#include <limits>
#include <stop_token>
#include <utility>

namespace tavu {

class ReadBudget {
 public:
  // Without arguments: no bound and no stop.
  ReadBudget() = default;
  ReadBudget(std::int64_t bytes, std::int64_t least_per_read, std::stop_token stop = {})
      : bytes_left_(bytes),
        reads_left_(bytes),
        least_per_read_(least_per_read),
        stop_(std::move(stop)) {}

  // Whether `bytes` more may be taken in from the disk; when not, the budget is spent from here on.
  bool take(std::int64_t bytes) { return take_from(bytes_left_, bytes); }
  // Whether one more read may start: its least cost is taken from the reads' account.
  bool take_read() { return take_from(reads_left_, least_per_read_); }
  bool spent() const { return bytes_left_ <= 0 || reads_left_ <= 0 || stop_.stop_requested(); }

 private:
  bool take_from(std::int64_t& left, std::int64_t cost) {
    if (left <= 0 || cost > left || stop_.stop_requested()) {
      bytes_left_ = 0;
      return false;
    }
    left -= cost;
    return true;
  }

  std::int64_t bytes_left_ = std::numeric_limits<std::int64_t>::max();
  std::int64_t reads_left_ = std::numeric_limits<std::int64_t>::max();
  std::int64_t least_per_read_ = 0;
  std::stop_token stop_;
};

}  // namespace tavu
