#include "info/ape.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "info/read_song_info.h"
#include "info/reader_tables.h"
#include "platform/runtime/files.h"
#include "tests/support/byte_builder.h"
#include "tests/support/damage.h"
#include "tests/support/id3_builders.h"
#include "tests/support/stream_members.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

using test::ByteBuilder;
using test::stream_members;
using test::StreamMembers;

// Made by tests/fixtures/make_tone_ape.sh: 10 s, 8000 Hz stereo, version 3.99, two frames, and an
// APEv2 tag with a cover item in the middle of its items.
const std::string kToneApe = TAVU_TEST_FIXTURES "/tone.ape";

struct NewHeader {
  int version = 3990;
  std::uint32_t blocks_per_frame = 73728;
  std::uint32_t final_frame_blocks = 1000;
  std::uint32_t total_frames = 10;
  int bits_per_sample = 16;
  int channels = 2;
  std::uint32_t sample_rate = 44100;
};

// The 3.98 layout: descriptor, then the header proper at offset 52.
ByteSet new_header(const NewHeader& h) {
  return ByteBuilder()
      .text("MAC ")
      .u16le(h.version)
      .zeros(46)
      .u16le(2000)  // compression level
      .u16le(0)     // format flags
      .u32le(h.blocks_per_frame)
      .u32le(h.final_frame_blocks)
      .u32le(h.total_frames)
      .u16le(h.bits_per_sample)
      .u16le(h.channels)
      .u32le(h.sample_rate);
}

// The layout before 3.98, with no bits per sample and no blocks per frame.
ByteSet old_header(int version, int compression, int channels, std::uint32_t sample_rate,
                   std::uint32_t total_frames, std::uint32_t final_frame_blocks) {
  return ByteBuilder()
      .text("MAC ")
      .u16le(version)
      .u16le(compression)
      .u16le(0)  // format flags
      .u16le(channels)
      .u32le(sample_rate)
      .zeros(8)
      .u32le(total_frames)
      .u32le(final_frame_blocks);
}

ByteSet item(std::string_view key, const ByteSet& value, std::uint32_t flags = 0) {
  return ByteBuilder().u32le(value.size()).u32le(flags).text(key).zeros(1).bytes(value);
}
ByteSet item(std::string_view key, std::string_view value) {
  return item(key, to_bytes(value));
}

ByteSet footer(std::uint32_t tag_size) {
  return ByteBuilder().text("APETAGEX").u32le(2000).u32le(tag_size).u32le(0).u32le(0).zeros(8);
}

ByteSet apev2_tag(const std::vector<ByteSet>& items) {
  ByteBuilder area;
  for (const auto& i : items) area.bytes(i);
  return ByteBuilder().bytes(area).bytes(footer(area.size() + 32));
}

class ApeInfo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_reader_tables(); }

  SongInfo read(const ByteSet& bytes, bool expect_tag) {
    SongInfo info;
    EXPECT_EQ(read_ape_info(dir_.write("song.ape", bytes), info), expect_tag);
    return info;
  }

  test::TempDir dir_;
};

TEST_F(ApeInfo, HeaderLayouts) {
  struct Case {
    const char* what;
    ByteSet header;
    StreamMembers want;
  } cases[] = {
      {"3.99: 664,552 blocks",
       new_header({}),
       {"Monkey's Audio 3.99", "立体声", "16", "44100", "00:15"}},
      {"3.97, older layout: 294,912 blocks per frame, 594,824 blocks",
       old_header(3970, 2000, 1, 22050, 3, 5000),
       {"Monkey's Audio 3.97", "单声道", "0", "22050", "00:26"}},
      {"3.8",
       old_header(3800, 2000, 2, 44100, 1, 44100),
       {"Monkey's Audio 3.8", "立体声", "0", "44100", "00:01"}},
      {"4.0",
       new_header({.version = 4000}),
       {"Monkey's Audio 4", "立体声", "16", "44100", "00:15"}},
      {"six channels",
       new_header({.channels = 6}),
       {"Monkey's Audio 3.99", "", "16", "44100", "00:15"}},
      {"sample rate 0",
       new_header({.sample_rate = 0}),
       {"Monkey's Audio 3.99", "立体声", "16", "0", "00:00"}},
      {"no frames: a negative play time counts as none",
       new_header({.total_frames = 0}),
       {"Monkey's Audio 3.99", "立体声", "16", "44100", "00:00"}},
      {"no header", ByteBuilder().text("MPC ").zeros(80), {"", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(stream_members(read(ByteBuilder().bytes(c.header).zeros(200), false)), c.want);
  }
}

TEST_F(ApeInfo, BlocksPerFrameFollowTheVersionInTheOlderLayout) {
  struct Case {
    int version;
    int compression;
    int blocks_per_frame;
  } cases[] = {
      {3970, 1000, 294912}, {3950, 1000, 294912}, {3949, 1000, 73728}, {3900, 5000, 73728},
      {3850, 4000, 73728},  {3850, 3000, 9216},   {3800, 4000, 73728}, {3799, 4000, 9216},
  };
  // Two frames, an empty last frame, one block a second: the play time is blocks per frame.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    SongInfo info = read(old_header(c.version, c.compression, 2, 1, 2, 0), false);
    EXPECT_EQ(info.duration, format_duration(c.blocks_per_frame));
  }
  // 3.98 itself stores its blocks per frame.
  SongInfo info = read(new_header({.version = 3980,
                                   .blocks_per_frame = 1234,
                                   .final_frame_blocks = 0,
                                   .total_frames = 2,
                                   .sample_rate = 1}),
                       false);
  EXPECT_EQ(info.duration, format_duration(1234));
}

TEST_F(ApeInfo, HeaderBehindAnId3v2Tag) {
  ByteSet file = ByteBuilder()
                     .bytes(test::id3v2_tag(3, ByteSet(20, 0)))
                     .bytes(new_header({}))
                     .zeros(100)
                     .bytes(apev2_tag({item("Title", "behind")}));
  SongInfo info = read(file, true);
  EXPECT_EQ(stream_members(info),
            (StreamMembers{"Monkey's Audio 3.99", "立体声", "16", "44100", "00:15"}));
  EXPECT_EQ(info.title, "behind");
}

TEST_F(ApeInfo, Mp3EndingInApev2ThenId3v1) {
  ByteSet file = ByteBuilder()
                     .bytes({0xFF, 0xFB, 0x90, 0x40})
                     .zeros(800)
                     .bytes(apev2_tag({item("Artist", "Someone"), item("Title", "Song")}))
                     .bytes(test::id3v1_tag({.title = "v1 title"}));
  SongInfo info;
  info.composer = "cleared first";
  EXPECT_TRUE(read_ape_info(dir_.write("song.mp3", file), info));
  EXPECT_EQ(info.artist, "Someone");
  EXPECT_EQ(info.title, "Song");
  EXPECT_EQ(stream_members(info), (StreamMembers{"", "", "", "", ""}));
  EXPECT_EQ(info.composer, "");
}

TEST_F(ApeInfo, ItemsAreFoundByKey) {
  const ByteSet kGbkYear = {0xB6, 0xFE, 0xA9, 0x96, 0xA9, 0x96, 0xCB, 0xC4};  // 二〇〇四 in GBK
  const ByteSet kPicture = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
  ByteSet tag = apev2_tag({
      item("Title", "中文标题"),
      item("Artist", ByteSet{'A', 0xFF, 'B'}),  // not UTF-8
      item("Year", kGbkYear),                   // taken as local text, not as UTF-8
      item("ALBUM", "letter case must match"),
      item("Album", "Real album"),
      item("Comment", ByteBuilder().text("first").zeros(1).text("second")),
      item("Cover Art (Front)", ByteBuilder().text("front.png").zeros(1).bytes(kPicture), 2),
      item("Genre", "Rock"),
      item("Track", "7"),
      item("Copyright", "(c)"),
      item("Lyrics", "la la"),
  });
  SongInfo info = read(ByteBuilder().zeros(40).bytes(tag), true);
  EXPECT_EQ(info.title, "中文标题");
  EXPECT_EQ(info.artist, "A\uFFFDB");
  EXPECT_EQ(info.year, "二〇〇四");
  EXPECT_EQ(info.album, "Real album");
  EXPECT_EQ(info.comment, "first");
  EXPECT_EQ(info.picture, kPicture);  // ends with its item, not in the next one
  EXPECT_EQ(info.genre, "Rock");
  EXPECT_EQ(info.track, "7");
  EXPECT_EQ(info.copyright, "(c)");
  EXPECT_EQ(info.lyrics, "la la");
}

TEST_F(ApeInfo, OddItemsAndFooters) {
  // A key at the very start of the area takes its value size from the area's first bytes: far too
  // large, so the value runs to the end of the area and the text to its first zero byte.
  SongInfo info =
      read(ByteBuilder().zeros(10).bytes(
               ByteBuilder().text("Year").zeros(1).text("1999").zeros(3).bytes(footer(44))),
           true);
  EXPECT_EQ(info.year, "1999");

  // A negative value size gives an empty value; a cover without a file name is all picture.
  ByteSet odd = apev2_tag({
      ByteBuilder().u32le(0xFFFFFFF0).u32le(0).text("Title").zeros(1).text("lost"),
      item("Cover", ByteSet{1, 2, 3}),
  });
  info = read(odd, true);
  EXPECT_EQ(info.title, "");
  EXPECT_EQ(info.picture, (ByteSet{1, 2, 3}));

  // Tag sizes that give no item area, or one reaching before the start of the file.
  for (std::uint32_t tag_size : {32u, 20u, 0u, 0x80000000u, 0xFFFFFFFFu, 100000u}) {
    SCOPED_TRACE(tag_size);
    info = read(ByteBuilder().bytes(item("Title", "x")).bytes(footer(tag_size)), true);
    EXPECT_EQ(info.title, "");
  }

  // A file shorter than a footer: it is read from where the header search left off, behind the
  // three bytes that were not "MAC".
  read(ByteBuilder().text("xyz").bytes(footer(40)), true);
  read(footer(32), true);
  read(to_bytes("APETAGEX"), false);
  read({}, false);
}

TEST_F(ApeInfo, TagAtTheEndOfAFileBeyondFourGibibytes) {
  ByteSet tail = ByteBuilder()
                     .bytes(apev2_tag({item("Title", "far away")}))
                     .bytes(test::id3v1_tag({.title = "v1 title"}));
  SongInfo info;
  EXPECT_TRUE(read_ape_info(
      dir_.write_sparse("huge.ape", old_header(3970, 2000, 2, 44100, 10, 1), 5'000'000'000, tail),
      info));
  EXPECT_EQ(info.title, "far away");
  EXPECT_EQ(info.duration, "01:00");  // 9 × 294,912 + 1 blocks at 44100 Hz
}

TEST_F(ApeInfo, MissingPathLeavesTheRecordAndAFolderClearsIt) {
  SongInfo info;
  info.title = "kept";
  EXPECT_FALSE(read_ape_info((dir_.path() / "missing.ape").string(), info));
  EXPECT_EQ(info.title, "kept");
  info.track_zero_based = "3";
  EXPECT_FALSE(read_ape_info(dir_.path().string(), info));
  EXPECT_EQ(info.title, "");
  EXPECT_EQ(info.track_zero_based, "3");
}

TEST_F(ApeInfo, RealEncoderFile) {
  SongInfo info;
  ASSERT_TRUE(read_ape_info(kToneApe, info));
  EXPECT_EQ(stream_members(info),
            (StreamMembers{"Monkey's Audio 3.99", "立体声", "16", "8000", "00:10"}));
  EXPECT_EQ(info.title, "Tavu tone");
  EXPECT_EQ(info.artist, "测试乐队");
  EXPECT_EQ(info.album, "Fixtures");
  EXPECT_EQ(info.year, "2024");
  EXPECT_EQ(info.track, "3/12");
  EXPECT_EQ(info.genre, "Test");
  EXPECT_EQ(
      info.picture,
      (ByteBuilder().bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}).text("pixels").build()));

  // The same through the dispatch, by extension in any letter case.
  std::string copy = dir_.write("tone.APE", file_load(kToneApe));
  EXPECT_EQ(read_song_info(copy, {.pause_between_readers = false}), info);
}

TEST_F(ApeInfo, Mp3ChainReadsTheApev2TagFirstAndTheFrameHeaderLast) {
  ByteSet file = ByteBuilder()
                     .bytes({0xFF, 0xFB, 0x90, 0x40})
                     .zeros(160'000)  // 10 seconds at 128 kbps
                     .bytes(apev2_tag({item("Title", "From APE")}));
  SongInfo info = read_song_info(dir_.write("chain.mp3", file), {.pause_between_readers = false});
  EXPECT_EQ(info.title, "From APE");
  EXPECT_EQ(info.format, "MPEG 1 Layer III");
  EXPECT_EQ(info.bit_rate, "128");
  EXPECT_EQ(info.duration, "00:10");
}

TEST_F(ApeInfo, SurvivesDamagedFiles) {
  ByteSet built = ByteBuilder()
                      .bytes(test::id3v2_tag(3, ByteSet(6, 0)))
                      .bytes(old_header(3970, 2000, 1, 22050, 3, 5000))
                      .zeros(30)
                      .bytes(apev2_tag({item("Title", "t"), item("Cover Art (Front)", "a.png")}))
                      .bytes(test::id3v1_tag({.title = "v1 title"}));
  int n = 0;
  for (const ByteSet& original : {built, file_load(kToneApe)}) {
    ASSERT_FALSE(original.empty());
    for (const auto& variant : test::damaged_variants(original)) {
      // A fresh name each time: rewriting one file makes the file system flush it every time.
      SongInfo info;
      read_ape_info(dir_.write("damaged" + std::to_string(n++) + ".ape", variant), info);
      EXPECT_LE(info.picture.size(), variant.size());
    }
  }
}

}  // namespace
}  // namespace tavu
