// Lyric files: their names, and the timed lines read from them.
#include "player/lyrics/lyric_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/state.h"
#include "tests/support/allocation_count.h"
#include "tests/support/temp_file.h"

namespace tavu {

bool operator==(const LyricLine& a, const LyricLine& b) {
  return a.time_seconds == b.time_seconds && a.line_text == b.line_text;
}
void PrintTo(const LyricLine& line, std::ostream* out) {
  *out << "{" << line.time_seconds << ", " << line.line_text << "}";
}

namespace {

TEST(LyricFileName, ReplacesTheExtensionAfterTheLastDot) {
  EXPECT_EQ(lyric_file_name("/music/song.flac"), "/music/song.lrc");
  EXPECT_EQ(lyric_file_name("/music/a.b/song.mp3"), "/music/a.b/song.lrc");
  EXPECT_EQ(lyric_file_name("/music/v1.0/song"), "/music/v1.lrc");
  EXPECT_EQ(lyric_file_name("song."), "song.lrc");
  EXPECT_EQ(lyric_file_name(""), "lrc");
}

// Loads a lyric file holding `bytes` for a song beside it.
std::vector<LyricLine> lines_of(const std::string& bytes) {
  test::TempDir dir;
  dir.write("song.lrc", to_bytes(bytes));
  load_lyric_file((dir.path() / "song.mp3").string());
  return g_lyrics;
}

TEST(LyricFile, LinesAndTheirTimes) {
  struct Case {
    std::string file;
    std::vector<LyricLine> lines;
  };
  const Case cases[] = {
      {"[00:12.34]Hello\r\n[01:02.99]x\r\n", {{12, "Hello"}, {62, "x"}}},
      {"[00:05][00:10]Twice", {{5, "[00:10]Twice"}}},
      {"[00:10]a]b\r\n[00:10]a]\r\n[00:10]]a", {{10, "a]b"}, {10, "a"}, {10, "]a"}}},
      // Lines without text are skipped; full-width blanks are trimmed.
      {"[00:05]   \r\n[00:05]\r\n[00:05]\u3000Hi\u3000\r\n\r\nHello", {{5, "Hi"}}},
      {"[ti:Title]Extra\r\n [00:07] x", {{0, "Extra"}, {7, "x"}}},
      {"[00:20]B\r\n[00:10]A", {{20, "B"}, {10, "A"}}},
      // A tag lacking its minutes or seconds counts the missing field as 0.
      {"[]empty tag\r\n[42]no colon\r\n[:09]no minutes",
       {{0, "empty tag"}, {2520, "no colon"}, {9, "no minutes"}}},
      // Files made on Linux: bare LF ends a line too, and a UTF-8 byte-order mark is dropped.
      {"\xEF\xBB\xBF[00:01]一\n[00:02]二\n", {{1, "一"}, {2, "二"}}},
      {"[00:01]a\r\n[00:02]b\n[00:03]c", {{1, "a"}, {2, "b"}, {3, "c"}}},
      // Legacy GB18030 text: "[00:03]你好" in the old code page.
      {"[00:03]\xC4\xE3\xBA\xC3", {{3, "你好"}}},
      // The text ends at the first zero byte.
      {std::string("[00:01]a\r\n\0[00:02]b", 20), {{1, "a"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(lines_of(c.file), c.lines);
  }
}

TEST(LyricFile, ReadingMakesNoObjectPerPieceOfTheFile) {
  // Files at the size bound cut into a great many pieces: lines, "]" in a line's text, ":" in a
  // tag. Reading one costs a few blocks besides the lines kept, and memory a small multiple of
  // the file, however many pieces it has; an object per piece made such a file cost seconds.
  struct Case {
    const char* name;
    std::string head, piece, tail;
    std::size_t lines;
    std::int32_t time;  // of the first line
  };
  const Case cases[] = {
      {"only \"]\"", "", "]", "", 1, 0},
      {"lines without a tag", "", "no tag in this line\r\n", "", 0, 0},
      {"empty lines", "[00:01]a", "\r\n", "", 1, 1},
      {"\"]\" in a text", "[00:02]", "]in the text of the line", "", 1, 2},
      {"\":\" in a tag", "[0", ":000000000000000000003", "]x", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = c.head;
    while (file.size() + c.piece.size() + c.tail.size() <= kMaxLyricFileBytes) file += c.piece;
    file += c.tail;
    test::TempDir dir;
    dir.write("song.lrc", to_bytes(file));
    std::size_t allocations = 0;
    std::size_t bytes = 0;
    {
      const test::AllocationCount count;
      load_lyric_file((dir.path() / "song.mp3").string());
      allocations = count.allocations();
      bytes = count.bytes();
    }
    EXPECT_LE(allocations, 64u);
    EXPECT_LE(bytes, 8 * file.size());
    ASSERT_EQ(g_lyrics.size(), c.lines);
    if (c.lines > 0) {
      EXPECT_EQ(g_lyrics[0].time_seconds, c.time);
    }
  }
}

TEST(LyricFile, ASongWithoutAFileLeavesNoLines) {
  lines_of("[00:01]previous song");
  ASSERT_FALSE(g_lyrics.empty());
  test::TempDir dir;
  load_lyric_file((dir.path() / "other.ogg").string());
  EXPECT_TRUE(g_lyrics.empty());
  // A folder of the lyric file's name gives no lines either.
  std::filesystem::create_directory(dir.path() / "folder.lrc");
  load_lyric_file((dir.path() / "folder.mp3").string());
  EXPECT_TRUE(g_lyrics.empty());
}

}  // namespace
}  // namespace tavu
