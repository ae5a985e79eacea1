// A bound on what reading one file may cost, whatever the file states: the bytes taken in from
// the disk, a least cost for every read (so a walk over many small pieces is bounded too, not only
// one over large ones), and a stop request that ends the reading at once. Moving the position
// costs nothing.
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
      : left_(bytes), least_per_read_(least_per_read), stop_(std::move(stop)) {}

  // Whether `bytes` more may be taken in; when not, the budget is spent from here on.
  bool take(std::int64_t bytes) {
    if (left_ <= 0 || bytes > left_ || stop_.stop_requested()) {
      left_ = 0;
      return false;
    }
    left_ -= bytes;
    return true;
  }
  // Whether one more read may start: its least cost is taken.
  bool take_read() { return take(least_per_read_); }
  bool spent() const { return left_ <= 0 || stop_.stop_requested(); }

 private:
  std::int64_t left_ = std::numeric_limits<std::int64_t>::max();
  std::int64_t least_per_read_ = 0;
  std::stop_token stop_;
};

}  // namespace tavu
