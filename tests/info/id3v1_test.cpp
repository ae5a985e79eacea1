/*
 * Tests the ID3v1 reader on the 128-byte tag at the end of a file, built by id3v1_tag and written
 * after bytes of 0xFF that stand for audio. The cases cover how text fields are cut and trimmed,
 * how year, track and genre are decoded, the comment of version 1.0, when a tag is found and what
 * its size is, and damaged tags. read passes in a prefilled record, so a case can show which
 * members a tag overwrites and which it leaves alone.
 */
#include "info/id3v1.h"

#include <gtest/gtest.h>

#include <string>

#include "info/reader_tables.h"
#include "tests/support/damage.h"
#include "tests/support/id3_builders.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

using test::ByteBuilder;
using test::id3v1_tag;
using test::Id3v1Fields;

class Id3v1 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_reader_tables(); }

  // A file of some audio bytes and then `tag`.
  std::string write(const ByteSet& tag, std::size_t audio_bytes = 300) {
    return dir_.write("song.mp3", ByteBuilder().fill(audio_bytes, 0xFF).bytes(tag));
  }
  // The record is taken by value, so a case can start from earlier values without changing its own
  // copy.
  SongInfo read(const ByteSet& tag, SongInfo info = {}) {
    EXPECT_TRUE(read_id3v1_tag(write(tag), info));
    return info;
  }
  test::TempDir dir_;
};

TEST_F(Id3v1, FieldsAreCutAtZeroAndTrimmed) {
  struct Case {
    const char* name;
    std::string field;
    std::string expected;
  };
  // A field ends at its first zero byte, and ASCII blanks and GBK full-width blanks (A1 A1) are
  // trimmed at both ends, while tabs are kept.
  const Case cases[] = {
      {"zero padded", "Song", "Song"},
      {"blank padded", "Song" + std::string(26, ' '), "Song"},
      {"full width", std::string(30, 'x'), std::string(30, 'x')},
      {"starts with zero", std::string("\0Song", 5), ""},
      {"blanks only", "    ", ""},
      {"tab stays", "\tSong\t", "\tSong\t"},
      {"GBK", "\xD6\xD0\xCE\xC4", "中文"},
      {"GBK full-width blanks", "\xA1\xA1\xD6\xD0\xA1\xA1", "中"},
      {"UTF-8", "中文", "中文"},
  };
  // Every member starts as "earlier", so the empty results show that an empty field still
  // overwrites the member.
  SongInfo filled;
  filled.title = filled.artist = filled.album = filled.comment = "earlier";
  for (const auto& c : cases) {
    SongInfo info =
        read(id3v1_tag({.title = c.field, .artist = c.field, .album = c.field, .comment = c.field}),
             filled);
    EXPECT_EQ(info.title, c.expected) << c.name;
    EXPECT_EQ(info.artist, c.expected) << c.name;
    EXPECT_EQ(info.album, c.expected) << c.name;
    // In version 1.1 the comment has only 28 bytes, because the last two of its 30 hold a zero and
    // the track, so a 30-byte value is cut to 28.
    EXPECT_EQ(info.comment, c.expected.substr(0, 28)) << c.name;
  }
}

TEST_F(Id3v1, YearTrackAndGenre) {
  SongInfo info = read(id3v1_tag({.year = "2009", .track = 7, .genre = 17}));
  EXPECT_EQ(info.year, "2009");
  EXPECT_EQ(info.track, "7");
  EXPECT_EQ(info.genre, "Rock");
  EXPECT_EQ(read(id3v1_tag({.year = "    "})).year, "");

  // The track byte is written as an unsigned decimal number, 0 to 255.
  for (auto [byte, text] : {std::pair{0, "0"}, {9, "9"}, {200, "200"}, {255, "255"}}) {
    EXPECT_EQ(read(id3v1_tag({.track = static_cast<std::uint8_t>(byte)})).track, text);
  }

  SongInfo earlier;
  earlier.genre = "from ID3v2";
  // Codes 0 to 147 take names from the table, spelled as the table spells them ("ProgessiveRock");
  // 148 and 255 are past it and leave the earlier genre as it was.
  const std::pair<int, const char*> genres[] = {
      {0, "Blues"},      {17, "Rock"},        {92, "ProgessiveRock"}, {128, "Club-House"},
      {147, "Synthpop"}, {148, "from ID3v2"}, {255, "from ID3v2"},
  };
  for (auto [code, name] : genres) {
    EXPECT_EQ(read(id3v1_tag({.genre = static_cast<std::uint8_t>(code)}), earlier).genre, name)
        << code;
  }
}

TEST_F(Id3v1, Version1_0CommentFillsThirtyBytes) {
  ByteSet tag = id3v1_tag({.comment = std::string(28, 'c')});
  // Byte 125 is where version 1.1 keeps its zero; even when it is not zero, byte 126 is read as
  // the track: '3' is 0x33, which gives "51".
  tag[125] = 'd';
  tag[126] = '3';  // the last comment byte is the track byte of version 1.1
  SongInfo info = read(tag);
  EXPECT_EQ(info.comment, std::string(28, 'c'));
  EXPECT_EQ(info.track, "51");
}

TEST_F(Id3v1, TagSizeAndNoTag) {
  ByteSet tag = id3v1_tag({.title = "T"});
  EXPECT_EQ(id3v1_tag_size(write(tag)), 128);
  EXPECT_EQ(id3v1_tag_size(write(tag, 0)), 128);
  SongInfo only_tag;
  EXPECT_TRUE(read_id3v1_tag(write(tag, 0), only_tag));
  EXPECT_EQ(only_tag.title, "T");

  SongInfo before;
  before.title = "kept";
  struct Case {
    const char* name;
    ByteSet file;
  };
  ByteSet lower = tag;
  lower[0] = 't';
  // In each case nothing may be read: the record is unchanged, the call returns false and the size
  // is 0. One extra byte after the tag moves "TAG" off its 128-byte place, and 67 bytes are too
  // few to hold a tag.
  const Case cases[] = {
      {"empty", {}},
      {"no tag", ByteSet(400, 0xFF)},
      {"lower case", lower},
      {"tag one byte early", ByteBuilder().bytes(tag).u8(0)},
      // A file shorter than a tag has none, even when it starts with "TAG".
      {"short", ByteBuilder().text("TAGSong").zeros(60)},
  };
  for (const auto& c : cases) {
    std::string path = dir_.write("no_tag.mp3", c.file);
    SongInfo info = before;
    EXPECT_FALSE(read_id3v1_tag(path, info)) << c.name;
    EXPECT_EQ(info, before) << c.name;
    EXPECT_EQ(id3v1_tag_size(path), 0) << c.name;
  }
  SongInfo info = before;
  EXPECT_FALSE(read_id3v1_tag((dir_.path() / "missing.mp3").string(), info));
  EXPECT_EQ(info, before);
}

TEST_F(Id3v1, DamagedTagsReadSafely) {
  ByteSet file = ByteBuilder().fill(50, 0xFF).bytes(id3v1_tag({.title = "\xD6\xD0\xCE\xC4",
                                                               .artist = "Artist",
                                                               .year = "2009",
                                                               .comment = "c",
                                                               .track = 3,
                                                               .genre = 9}));
  // The results are not checked; the test passes as long as both calls return for every variant.
  for (const ByteSet& variant : test::damaged_variants(file)) {
    std::string path = dir_.write("damaged.mp3", variant);
    SongInfo info;
    read_id3v1_tag(path, info);
    id3v1_tag_size(path);
  }
}

}  // namespace
}  // namespace tavu
