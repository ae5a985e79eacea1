/*
 * Matches the key of one comment against a table of keys, ignoring ASCII case, and stores the
 * value in the member that the matching row names.
 */
#include "info/vorbis_comment.h"

#include <algorithm>

#include "info/reader_limits.h"
#include "info/text_conversions.h"

namespace tavu {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // This std::equal takes both ends, so texts of different lengths never match: "TITLE" does not
  // match "TITLEX".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

void store_vorbis_comment(std::string_view comment, std::span<const VorbisCommentKey> keys,
                          SongInfo& info) {
  // Only the first "=" splits the comment, so a value may itself contain "=".
  std::size_t equals = comment.find('=');
  if (equals == std::string_view::npos) return;
  std::string_view key = comment.substr(0, equals);
  key = key.substr(0, key.find('\0'));
  // The first matching row wins, and later rows with the same key are never reached.
  for (const auto& row : keys) {
    if (equal_ignoring_case(row.key, key)) {
      info.*row.member = utf8_to_local_text(comment.substr(equals + 1), kMostKeptTextBytes);
      return;
    }
  }
}

}  // namespace tavu
