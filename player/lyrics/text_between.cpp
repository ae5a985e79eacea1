#include "player/lyrics/text_between.h"

#include <algorithm>

#include "platform/runtime/text.h"

namespace tavu {

std::string text_between(std::string_view start_marker, std::string_view end_marker,
                         std::string_view text, int occurrence, std::int64_t from) {
  const std::int64_t start_length = text_byte_count(start_marker);
  std::int64_t position = from;
  std::string piece;
  for (int pass = 0; pass < std::max(occurrence, 1); ++pass) {
    const std::int64_t p = text_find(text, start_marker, position, true);
    if (p < 0) return {};
    // The end marker is searched from the start marker's own position, not from its end.
    const std::int64_t q = text_find(text, end_marker, p, true);
    if (q < 0) return {};
    piece = text_middle_part(text, p + start_length, q - p - start_length);
    position = q;
  }
  return text_trim_spaces(piece);
}

}  // namespace tavu
