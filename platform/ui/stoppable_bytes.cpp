/*
 * Serves a ByteSet held by reference through QIODevice reads at the device's current position,
 * checking the stop predicate before each read.
 */
#include "platform/ui/stoppable_bytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tavu::ui {

StoppableBytes::StoppableBytes(const ByteSet& bytes, std::function<bool()> stopped)
    : bytes_(bytes), stopped_(std::move(stopped)) {}

qint64 StoppableBytes::size() const {
  return static_cast<qint64>(bytes_.size());
}

qint64 StoppableBytes::readData(char* data, qint64 max_size) {
  // Returning -1 is QIODevice's read error, so once stopped, every read fails.
  if (stopped_ && stopped_()) return -1;
  const qint64 at = pos();
  // Example: with size 10, position 8 and max_size 4, the count is 2; at the end it is 0.
  const qint64 count = std::clamp<qint64>(size() - at, 0, max_size);
  if (count > 0) std::memcpy(data, bytes_.data() + at, static_cast<std::size_t>(count));
  return count;
}

}  // namespace tavu::ui
