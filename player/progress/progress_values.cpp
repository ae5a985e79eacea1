// The progress handlers' arithmetic.
#include <algorithm>
#include <cmath>

#include "platform/runtime/text.h"
#include "player/progress/progress.h"

namespace tavu {

std::int32_t scaled_position(std::int64_t position, std::int64_t length, std::int32_t scale) {
  return real_to_int32(static_cast<double>(position) / static_cast<double>(length) * scale);
}

std::string time_label_caption(std::int32_t elapsed_seconds, const std::string& length_text) {
  // Integer division and remainder truncate toward zero, as the real division does.
  std::string minutes = value_to_text(elapsed_seconds / 60);
  if (minutes.size() == 1) minutes = "0" + minutes;
  const std::string seconds = value_to_text(elapsed_seconds % 60);
  return minutes + (seconds.size() == 1 ? ":0" : ":") + seconds + "/" + length_text;
}

bool song_has_ended(std::int64_t position, std::int64_t length, int row_count) {
  return position >= length - 1 && row_count >= 1;
}

std::int64_t seek_target(std::int32_t percent, std::int64_t length) {
  // Stream lengths stay far below 2^46 bytes: the product is exact and the quotient correctly
  // rounded, so no whole number comes out a hair below itself.
  const auto target = static_cast<std::int64_t>(
      std::floor(std::clamp(percent, 0, 100) * static_cast<double>(length) / 100));
  return target == length ? length - 1 : target;
}

int row_after(int row, int row_count) {
  return row + 1 > row_count ? 1 : row + 1;
}

int row_before(int row, int row_count) {
  const int current = std::min(row, row_count);
  return current > 1 ? current - 1 : row_count;
}

}  // namespace tavu
