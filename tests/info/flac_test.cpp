/*
 * Tests the FLAC metadata reader on files built byte by byte: the "fLaC" marker, then metadata
 * blocks, each a header byte (high bit for the last block, low bits for the type) and a 24-bit
 * big-endian length. stream_info packs rate, channels, bits per sample and sample count into the
 * 64-bit word the reader unpacks; block puts a header on a body, and flac joins blocks behind the
 * marker. The fixture writes each file to a temporary directory and runs read_flac_info on it, and
 * each case compares the record's filled members, rendered as text by filled_members, with the
 * expected line. The last tests use damaged variants and a file made by the reference encoder.
 */
#include "info/flac.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "info/read_song_info.h"
#include "tests/support/byte_builder.h"
#include "tests/support/encoders.h"
#include "tests/support/id3_builders.h"
#include "tests/support/reader_checks.h"
#include "tests/support/song_info_text.h"
#include "tests/support/temp_file.h"
#include "tests/support/vorbis_comments.h"

namespace tavu {
namespace {

using namespace std::string_view_literals;
using test::ByteBuilder;
using test::vorbis_comments;

// OR'd with a block type, this marks the final block; a final block ends the walk even when more
// blocks follow it.
constexpr std::uint8_t kLast = 0x80;
// Block types as the header byte's low bits; the damaged-file test also uses type 1, the padding
// type in FLAC.
constexpr std::uint8_t kStreamInfo = 0;
constexpr std::uint8_t kVorbisComment = 4;
constexpr std::uint8_t kPicture = 6;

// The defaults give 10 seconds (441000 / 44100) of 16-bit stereo at 44.1 kHz, the "duration=00:10"
// expected wherever stream_info({}) is used.
struct StreamInfo {
  std::uint64_t sample_rate = 44100;
  std::uint64_t channels = 2;
  std::uint64_t bits_per_sample = 16;
  // Bit 32 and up are packed along with the rest; one case relies on the reader ignoring them.
  std::uint64_t total_samples = 441000;  // 36 bits
};

// Builds the 34-byte body: block sizes 4096 and 4096, frame sizes 14 and 9000, the packed 64-bit
// word, then 16 filler bytes where the MD5 signature goes (2 + 2 + 3 + 3 + 8 + 16 = 34).
ByteSet stream_info(const StreamInfo& s) {
  // Sample rate takes the top 20 bits, channels minus 1 three bits, bits per sample minus 1 five
  // bits, and the count the low 36; stereo 16-bit stores 1 and 15.
  std::uint64_t packed = s.sample_rate << 44 | (s.channels - 1) << 41 |
                         (s.bits_per_sample - 1) << 36 | (s.total_samples & 0xFFFFFFFFF);
  return ByteBuilder()
      .u16be(4096)
      .u16be(4096)
      .u24be(14)
      .u24be(9000)
      .u32be(packed >> 32)
      .u32be(packed)
      .fill(16, 0xAB);  // MD5
}

// The length is always the body's true size; cases that need a false length write the header by
// hand.
ByteSet block(std::uint8_t header_byte, const ByteSet& data) {
  return ByteBuilder().u8(header_byte).u24be(data.size()).bytes(data);
}

// No block is added or flagged here, so a file whose blocks lack a final one can be built.
ByteSet flac(std::initializer_list<ByteSet> blocks) {
  ByteBuilder b;
  b.text("fLaC");
  for (const auto& x : blocks) b.bytes(x);
  return b;
}

// read writes every file under the same name, so each case replaces the previous one.
class FlacReader : public ::testing::Test {
 protected:
  test::ReadResult read_path(const std::string& path) {
    return test::read_with(read_flac_info, path);
  }
  test::ReadResult read(const ByteSet& bytes) { return read_path(dir_.write("a.flac", bytes)); }

  test::TempDir dir_;
};

// bit_rate holds the file length as a percentage of the raw audio (samples × channels × bytes per
// sample), rounded half away from zero: 26,000,000 / (10,584,000 × 2 × 2 = 42,336,000) = 61.41%
// gives 61, and 25,000,000 / 40,000,000 = 62.5% gives 63. Duration is samples over rate,
// truncated: 10,584,000 / 44,100 = 240 s, "04:00".
TEST_F(FlacReader, StreamInformationGivesPlayTimeRateRatioAndChannels) {
  struct Case {
    const char* name;
    StreamInfo stream;
    // With 0 the file is only its 42 bytes of marker, header and body, so the percentage rounds to
    // 0.
    std::int64_t file_size;  // 0: the fixture as built
    const char* expected;
  } cases[] = {
      {"four minutes in 26,000,000 bytes: ratio 61.41",
       {44100, 2, 16, 10584000},
       26000000,
       "bit_rate=61|sample_rate=44100|channels=立体声|duration=04:00"},
      {"a ratio of exactly 62.5 rounds away from zero",
       {44100, 2, 16, 10000000},
       25000000,
       "bit_rate=63|sample_rate=44100|channels=立体声|duration=03:46"},
      {"one sample short of a second is truncated to 0 s",
       {44100, 2, 16, 44099},
       0,
       "bit_rate=0|sample_rate=44100|channels=立体声|duration=00:00"},
      {"mono, 8 bits",
       {22050, 1, 8, 220500},
       110250,
       "bit_rate=50|sample_rate=22050|channels=单声道|duration=00:10"},
      {"six channels, 24 bits",
       {48000, 6, 24, 48000 * 61},
       26352000,
       "bit_rate=50|sample_rate=48000|channels=多声道|duration=01:01"},
      {"sample rate 0 counts as 0 seconds",
       {0, 2, 16, 1000},
       4000,
       "bit_rate=100|sample_rate=0|channels=立体声|duration=00:00"},
      {"an unstated sample count (0) gives no ratio",
       {44100, 2, 16, 0},
       0,
       "sample_rate=44100|channels=立体声|duration=00:00"},
      {"the sample count's top 4 bits are not read",
       {1000, 2, 16, (std::uint64_t{1} << 32) | 90000},
       0,
       "bit_rate=0|sample_rate=1000|channels=立体声|duration=01:30"},
      {"a file over 4 GiB counts its whole length",
       {44100, 2, 16, 10584000},
       5000000000,
       "bit_rate=11810|sample_rate=44100|channels=立体声|duration=04:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteSet head = flac({block(kLast | kStreamInfo, stream_info(c.stream))});
    // A sparse file reaches the stated length without writing it; 5,000,000,000 / 42,336,000 =
    // 118.10 gives 11810 only if the length is not cut to 32 bits.
    std::string path = c.file_size ? dir_.write_sparse("big.flac", head, c.file_size)
                                   : dir_.write("small.flac", head);
    auto [found, info] = read_path(path);
    EXPECT_TRUE(found);
    // Members left empty are not listed: with a sample count of 0, bit_rate is missing from the
    // expected text rather than 0.
    EXPECT_EQ(test::filled_members(info), c.expected);
  }
}

TEST_F(FlacReader, CommentsFillTheirMembers) {
  struct Case {
    const char* name;
    std::initializer_list<std::string_view> comments;
    const char* expected;
  } cases[] = {
      {"the ten keys",
       {"ARTIST=ar", "ALBUM=al", "TRACKNUMBER=3", "TITLE=ti", "DATE=2004", "GENRE=ge", "COMMENT=co",
        "LYRICS=ly", "URL=ur", "COPYRIGHT=cr"},
       "artist=ar|title=ti|album=al|copyright=cr|comment=co|track=3|genre=ge|lyrics=ly|year=2004|"
       "url=ur"},
      {"keys in any letter case, as encoders write them",
       {"Title=a", "artist=b", "TrackNumber=4"},
       "artist=b|title=a|track=4"},
      {"only the first = splits", {"TITLE=a=b"}, "title=a=b"},
      {"no =, an empty key and keys outside the table are passed over",
       {"TITLE", "=x", "TITLEX=y", "PERFORMER=p", "DESCRIPTION=d", "ENCODER=e"},
       ""},
      {"the later comment wins and an empty value empties the member",
       {"ARTIST=a", "ARTIST=b", "TITLE=t", "TITLE="},
       "artist=b"},
      {"values are UTF-8 and end at a zero byte", {"TITLE=中文标题\0tail"sv}, "title=中文标题"},
      {"a key ends at a zero byte", {"TITLE\0junk=v"sv}, "title=v"},
  };
  // As the ten-keys case shows, filled_members lists members in the record's own order, not in the
  // order of the comments.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [found, info] =
        read(flac({block(kLast | kVorbisComment, vorbis_comments("", c.comments))}));
    EXPECT_TRUE(found);
    // vorbis_comments is given an empty vendor, so the parentheses are empty; format is then
    // cleared so the expected text names only the members the comments filled.
    EXPECT_EQ(info.format, "Free Lossless Audio Codec()");
    info.format.clear();
    EXPECT_EQ(test::filled_members(info), c.expected);
  }
}

TEST_F(FlacReader, VendorGoesIntoFormatAsLocalText) {
  struct Case {
    ByteSet vendor;
    const char* format;
  } cases[] = {
      {to_bytes("reference libFLAC 1.4.2"), "Free Lossless Audio Codec(reference libFLAC 1.4.2)"},
      {to_bytes("编码器"), "Free Lossless Audio Codec(编码器)"},
      {{0xD6, 0xD0}, "Free Lossless Audio Codec(中)"},  // GBK bytes
      {to_bytes("ab\0cd"sv), "Free Lossless Audio Codec(ab)"},
  };
  for (const auto& c : cases) {
    // A comment body written by hand: a 32-bit little-endian vendor length, the vendor bytes and a
    // comment count of 0. The vendor goes between the parentheses, cut at a zero byte; valid UTF-8
    // stays as it is and the GBK pair D6 D0 comes out as 中.
    ByteSet data = ByteBuilder().u32le(c.vendor.size()).bytes(c.vendor).u32le(0);
    EXPECT_EQ(read(flac({block(kLast | kVorbisComment, data)})).info.format, c.format);
  }
}

// Blocks other than comments are skipped by their stated length, as the longer stream information
// block shows; after a comment block the walk goes on where the parsed comments end, whether the
// stated length is longer (5000) or shorter (8).
TEST_F(FlacReader, WalksTheBlocksInFileOrderToTheLastOne) {
  ByteSet comments = vorbis_comments("v", {"TITLE=t"});
  // A picture body of type 3 that holds the text "TITLE=fake"; the title must still come from the
  // comment block.
  ByteSet picture = ByteBuilder().u32be(3).text("TITLE=fake").zeros(100);
  // 80000 / 8000 is also 10 s, so only rate and channels show which stream information block won.
  StreamInfo mono_8k{8000, 1, 16, 80000};
  struct Case {
    const char* name;
    ByteSet file;
    // The reader's return value: false when the end of the file, not a final block, ends the walk,
    // though what it read stays in the record.
    bool found;
    const char* expected;
  } cases[] = {
      {"stream information alone: no format", flac({block(kLast | kStreamInfo, stream_info({}))}),
       true, "bit_rate=0|sample_rate=44100|channels=立体声|duration=00:10"},
      {"a picture block before the comments is passed over",
       flac({block(kPicture, picture), block(kLast | kVorbisComment, comments)}), true,
       "title=t|format=Free Lossless Audio Codec(v)"},
      {"blocks of length 0 are passed over whatever their type",
       flac({block(kVorbisComment, {}), block(kStreamInfo, {}),
             block(kLast | kVorbisComment, comments)}),
       true, "title=t|format=Free Lossless Audio Codec(v)"},
      {"a last block of length 0 ends the walk",
       flac({block(kLast | kPicture, {}), block(kLast | kVorbisComment, comments)}), true, ""},
      {"no last block: the end of the file ends the walk, keeping what was read",
       flac({block(kVorbisComment, comments), block(kPicture, picture)}), false,
       "title=t|format=Free Lossless Audio Codec(v)"},
      {"a later stream information block overwrites an earlier one",
       flac({block(kStreamInfo, stream_info({})), block(kVorbisComment, comments),
             block(kLast | kStreamInfo, stream_info(mono_8k))}),
       true,
       "title=t|format=Free Lossless Audio Codec(v)|bit_rate=0|sample_rate=8000|channels=单声道|"
       "duration=00:10"},
      {"a longer stream information block is left at its stated end",
       flac({block(kStreamInfo, ByteBuilder().bytes(stream_info({})).text("fLaC\x84junk")),
             block(kLast | kVorbisComment, comments)}),
       true,
       "title=t|format=Free Lossless Audio Codec(v)|bit_rate=0|sample_rate=44100|channels=立体声|"
       "duration=00:10"},
      {"the walk goes on where the comments end, whatever the block length says",
       flac({ByteBuilder().u8(kVorbisComment).u24be(5000).bytes(vorbis_comments("1", {"ARTIST=a"})),
             block(kLast | kVorbisComment, comments)}),
       true, "artist=a|title=t|format=Free Lossless Audio Codec(v)"},
      {"comments running past a block length too short for them are read on, and the walk goes "
       "on where they end",
       flac({ByteBuilder()
                 .u8(kVorbisComment)
                 .u24be(8)
                 .bytes(vorbis_comments("v", {"ARTIST=a", "TITLE=t"})),
             block(kLast | kStreamInfo, stream_info({}))}),
       true,
       "artist=a|title=t|format=Free Lossless Audio Codec(v)|bit_rate=0|sample_rate=44100|"
       "channels=立体声|duration=00:10"},
      {"a stream information block cut off by the end of the file reads zeros",
       ByteBuilder().text("fLaC").u8(kLast | kStreamInfo).u24be(34).zeros(10), true,
       "sample_rate=0|channels=单声道|duration=00:00"},
      {"a comment count past the end of the file ends with the file",
       flac({block(kVorbisComment,
                   ByteBuilder().u32le(0).u32le(0x7FFFFFFF).u32le(7).text("TITLE=t").u32le(0))}),
       false, "title=t|format=Free Lossless Audio Codec()"},
      {"a comment length past the end of the file reads what remains",
       flac({block(kVorbisComment,
                   ByteBuilder().u32le(0).u32le(1).u32le(0x7FFFFFFF).text("TITLE=t"))}),
       false, "title=t|format=Free Lossless Audio Codec()"},
  };
  // In the cut-off stream information case the missing bytes read as zeros: a channel field of 0
  // plus 1 gives mono, and a sample count of 0 leaves bit_rate empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [found, info] = read(c.file);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(test::filled_members(info), c.expected);
  }
}

TEST_F(FlacReader, FilesThatAreNotFlac) {
  ByteSet stream = block(kLast | kStreamInfo, stream_info({}));
  // The marker must match exactly, letter case included; in the id3.flac case the reader steps
  // over an ID3v2 header of size 0 and then meets the lower-case "flac", so that file is rejected
  // too.
  test::expect_rejects(
      read_flac_info, dir_, "folder.flac",
      {{"empty.flac", {}},
       {"short.flac", to_bytes("fLa")},
       {"case.flac", ByteBuilder().text("flac").bytes(stream)},
       {"id3.flac", ByteBuilder().text("ID3").bytes({4, 0, 0, 0, 0, 0, 0}).text("flac")}});
}

TEST_F(FlacReader, FileBehindAnId3v2Tag) {
  // Some taggers put an ID3v2 tag in front of the marker; decoders step over it.
  ByteSet stream = flac({block(kStreamInfo, stream_info({})),
                         block(kLast | kVorbisComment, vorbis_comments("v", {"TITLE=t"}))});
  auto title = [](int major) {
    return test::id3v2_frame(major, "TIT2", test::local_text_payload("ID3 title"));
  };
  // The header's flag 0x10 announces a footer, which repeats the header with "3DI"; the case
  // passes only if the reader also steps over these 10 bytes before looking for the marker.
  ByteSet footer = ByteBuilder().text("3DI").bytes({4, 0, 0x10}).synchsafe32(14);
  struct Case {
    const char* name;
    ByteSet head;
  } cases[] = {
      {"an ID3v2.3 tag", test::id3v2_tag(3, title(3))},
      {"an empty tag", ByteBuilder().text("ID3").bytes({4, 0, 0, 0, 0, 0, 0})},
      {"an ID3v2.4 tag with its footer",
       ByteBuilder().bytes(test::id3v2_tag(4, title(4), 0x10)).bytes(footer)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [found, info] = read(ByteBuilder().bytes(c.head).bytes(stream));
    EXPECT_TRUE(found);
    EXPECT_EQ(test::filled_members(info),
              "title=t|format=Free Lossless Audio Codec(v)|bit_rate=0|sample_rate=44100|"
              "channels=立体声|duration=00:10");
  }
}

// The file has stream information, picture, comment and a final padding block, so the damaged
// variants reach each block parser.
TEST_F(FlacReader, SurvivesDamagedFiles) {
  test::read_damaged_variants(
      read_flac_info, dir_, "damaged.flac",
      flac({block(kStreamInfo, stream_info({})), block(kPicture, ByteBuilder().u32be(3).zeros(60)),
            block(kVorbisComment, vorbis_comments("vendor", {"TITLE=t", "ARTIST=a"})),
            block(kLast | 1, ByteSet(20, 0))}));
}

TEST_F(FlacReader, FileFromTheReferenceEncoder) {
  std::string path = (dir_.path() / "tone.FLAC").string();
  ASSERT_TRUE(test::encode_tone(path, 3.5, 48000, 1,
                                "flac -s -f --tag=TITLE=中文标题 --tag=Artist=歌手 "
                                "--tag=album=Album --tag=TRACKNUMBER=7"));
  SongInfo info = read_song_info(path);  // ".FLAC" takes this reader too
  // rfind with position 0 checks a prefix only, since the vendor text goes on with the encoder's
  // version.
  EXPECT_EQ(info.format.rfind("Free Lossless Audio Codec(reference libFLAC", 0), 0u) << info.format;
  EXPECT_FALSE(info.bit_rate.empty());
  // The percentage depends on how well the tone compressed, so bit_rate is only checked for being
  // present and then cleared with format.
  info.format.clear();
  info.bit_rate.clear();
  // 3.5 s, truncated to whole seconds.
  EXPECT_EQ(test::filled_members(info),
            "artist=歌手|title=中文标题|album=Album|track=7|sample_rate=48000|channels=单声道|"
            "duration=00:03");
}

}  // namespace
}  // namespace tavu
