// What the readers keep of a text field, whatever its size, and a stop request reaching into a
// file's reading.
#include <gtest/gtest.h>

#include <initializer_list>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "info/read_song_info.h"
#include "info/reader_limits.h"
#include "info/reader_tables.h"
#include "platform/runtime/text.h"
#include "tests/support/byte_builder.h"
#include "tests/support/hostile_files.h"
#include "tests/support/id3_builders.h"
#include "tests/support/read_cost.h"
#include "tests/support/temp_file.h"
#include "tests/support/vorbis_comments.h"

namespace tavu {
namespace {

using test::ByteBuilder;

constexpr std::size_t kHugeField = 1 << 20;  // far past the bound, far within a tag's

// As many 中 as fit in `bytes` of UTF-8.
std::string chinese_text(std::size_t bytes) {
  std::string text;
  while (text.size() + 3 <= bytes) text += "中";
  return text;
}

class KeptTextsAndStop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_reader_tables(); }
  test::TempDir dir_;
};

ByteSet id3v2_title(std::uint8_t encoding, const ByteSet& text) {
  ByteSet payload = ByteBuilder().u8(encoding).bytes(text).build();
  return test::id3v2_tag(3, test::id3v2_frame(3, "TIT2", payload));
}

ByteSet id3v2_local_lyrics(const ByteSet& text) {
  ByteSet payload = ByteBuilder().u8(0).text("eng").u8(0).bytes(text).build();
  return test::id3v2_tag(3, test::id3v2_frame(3, "USLT", payload));
}

ByteSet flac_comments(std::string_view vendor, std::initializer_list<std::string_view> comments) {
  ByteSet block = test::vorbis_comments(vendor, comments);
  return ByteBuilder().text("fLaC").u8(0x84).u24be(block.size()).bytes(block).build();
}

ByteSet ape_item_in_mp3(std::string_view key, const ByteSet& text) {
  ByteSet item = ByteBuilder().u32le(text.size()).u32le(0).text(key).u8(0).bytes(text).build();
  return ByteBuilder()
      .bytes(item)
      .text("APETAGEX")
      .u32le(2000)
      .u32le(item.size() + 32)
      .u32le(1)
      .u32le(0)
      .zeros(8)
      .build();
}

ByteSet asf_title(const ByteSet& utf16) {
  // A Header Object holding one content description whose title is `utf16`.
  ByteSet description = ByteBuilder().u16le(utf16.size()).zeros(8).bytes(utf16).build();
  return ByteBuilder()
      .bytes({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62,
              0xCE, 0x6C})
      .u64le(30 + 24 + description.size())
      .u32le(1)
      .bytes({0x01, 0x02})
      .bytes({0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62,
              0xCE, 0x6C})  // Content Description Object
      .u64le(24 + description.size())
      .bytes(description)
      .build();
}

// A title of a megabyte, in every text form a reader meets, is kept as at most the bound's bytes
// of UTF-8, cut on a character boundary; a field of bytes that are no UTF-8 (each would become a
// three-byte U+FFFD) is bounded the same.
TEST_F(KeptTextsAndStop, AHugeTextFieldIsKeptToTheBound) {
  ByteSet invalid(kHugeField, 0x80);
  ByteSet utf16;
  for (std::size_t i = 0; i < kHugeField / 2; ++i) utf16.insert(utf16.end(), {0x2D, 0x4E});  // 中
  std::string wide = chinese_text(kHugeField);
  struct Case {
    const char* form;
    const char* name;
    ByteSet file;
  };
  const Case cases[] = {
      {"ID3v2 local text", "local.mp3", id3v2_title(0, invalid)},
      {"ID3v2 UTF-8 that is not", "utf8.mp3", id3v2_title(3, invalid)},
      {"ID3v2 UTF-16", "utf16.mp3",
       id3v2_title(1, ByteBuilder().bytes({0xFF, 0xFE}).bytes(utf16).build())},
      {"a Vorbis comment in FLAC", "title.flac", flac_comments("v", {"TITLE=" + wide})},
      {"an APEv2 item", "ape.mp3", ape_item_in_mp3("Title", invalid)},
      // The length field has 16 bits: 32767 characters, 96 KB of UTF-8.
      {"an ASF content description", "title.wma",
       asf_title(ByteSet(utf16.begin(), utf16.begin() + 0xFFFE))},
  };
  for (const Case& c : cases) {
    SongInfo info = read_song_info(dir_.write(c.name, c.file), {.pause_between_readers = false});
    EXPECT_LE(info.title.size(), kMostKeptTextBytes) << c.form;
    EXPECT_GT(info.title.size(), kMostKeptTextBytes - 4) << c.form;
    EXPECT_TRUE(is_valid_utf8(info.title)) << c.form;
  }
}

// A field of three-byte characters past the bound, in the forms taken as local text (kept when
// UTF-8, else decoded as GB18030), keeps the whole characters that fit, as UTF-8: cut inside a
// character, it would fail the UTF-8 test and read as GB18030 (中中 as 涓腑).
TEST_F(KeptTextsAndStop, AHugeUtf8FieldIsCutBetweenCharacters) {
  ByteSet wide = to_bytes(chinese_text(kHugeField));
  std::string kept = chinese_text(kMostKeptTextBytes);
  struct Case {
    std::string SongInfo::*member;
    std::string expected;
    const char* form;
    const char* name;
    ByteSet file;
  };
  const Case cases[] = {
      {&SongInfo::title, kept, "an ID3v2 local-text title", "title.mp3", id3v2_title(0, wide)},
      {&SongInfo::lyrics, kept, "ID3v2 local-text lyrics", "lyrics.mp3", id3v2_local_lyrics(wide)},
      {&SongInfo::format, "Free Lossless Audio Codec(" + kept + ")", "a FLAC vendor string",
       "vendor.flac", flac_comments(as_text_view(wide), {})},
      {&SongInfo::year, kept, "an APEv2 year", "year.mp3", ape_item_in_mp3("Year", wide)},
  };
  for (const Case& c : cases) {
    SongInfo info = read_song_info(dir_.write(c.name, c.file), {.pause_between_readers = false});
    EXPECT_TRUE(info.*c.member == c.expected)
        << c.form << ": " << (info.*c.member).size() << " bytes, starting "
        << (info.*c.member).substr(0, 32);
  }
}

// A reading whose stop is requested reads no more of the file and does not start the media query:
// a file that would cost the whole budget costs next to nothing.
TEST_F(KeptTextsAndStop, AStoppedReadingReadsNothingMore) {
  std::string path = (dir_.path() / "counts.flac").string();
  ASSERT_TRUE(test::write_sparse_file(path, test::flac_comment_count_blocks(8)));
  std::string mp3 = dir_.write("song.mp3", id3v2_title(0, to_bytes("Song")));
  std::stop_source stop;
  stop.request_stop();
  for (const std::string& p : {path, mp3}) {
    SongInfo info;
    test::ReadCost cost = test::measure_read_cost([&] {
      info = read_song_info(p, {.pause_between_readers = false, .stop = stop.get_token()});
    });
    EXPECT_LT(cost.bytes_read, 1024) << p;  // less than one window: the file is not read
    EXPECT_EQ(info.title, "") << p;
  }
}

}  // namespace
}  // namespace tavu
