// Cutting the text between two markers.
#include "player/lyrics/text_between.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tavu {
namespace {

TEST(TextBetween, ThePieceBetweenTheMarkers) {
  const struct {
    const char* start;
    const char* end;
    std::string text;
    int occurrence;
    std::int64_t from;
    const char* piece;
  } cases[] = {
      {"{ 'href':'", "' }", "<a>{ 'href':' /lrc/1.lrc ' }</a>{ 'href':'/2' }", 0, 0, "/lrc/1.lrc"},
      {"<B>", "</b>", "<b>x</B>", 0, 0, "x"},  // ASCII letter case ignored
      {"[", "]", "[a][b][c]", 2, 0, "b"},
      {"[", "]", "[a][b][c]", 3, 0, "c"},
      {"[", "]", "[a][b][c]", -1, 0, "a"},
      {"[", "]", "[a][b][c]", 0, 4, "b"},
      {"[", "]", "[a][b][c]", 2, 4, "c"},
      {"[", "]", "[]", 0, 0, ""},
      // A pair missing a marker gives nothing.
      {"[", "]", "a]b", 0, 0, ""},
      {"[", "]", "[a", 0, 0, ""},
      {"[", "]", "[a][b][c]", 4, 0, ""},
      // The end marker is searched from the start marker itself, so it may overlap it.
      {"ab", "b", "abXb", 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text_between(c.start, c.end, c.text, c.occurrence, c.from), c.piece);
  }
}

}  // namespace
}  // namespace tavu
