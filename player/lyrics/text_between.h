// Cutting a piece out of a text between two markers, as the download does with a search page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavu {

// The text between `start_marker` and the next `end_marker` after it, trimmed of blanks. Markers
// are found with ASCII letter case ignored. `occurrence` picks the pair (below 1 means the first)
// and `from` is the 1-based position the search starts at (below 1 means the beginning); each
// later pair is searched from the end marker of the one before. The empty text when a pair lacks
// either marker.
std::string text_between(std::string_view start_marker, std::string_view end_marker,
                         std::string_view text, int occurrence = 0, std::int64_t from = 0);

}  // namespace tavu
