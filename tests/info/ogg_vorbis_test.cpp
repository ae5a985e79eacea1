/*
 * Tests for the Ogg Vorbis reader, built on Ogg streams assembled byte by byte. `page` wraps a
 * packet in one Ogg page, `identification` and `comment_packet` build the two Vorbis header
 * packets, `head` lays them out as the first two pages, and `final_page` supplies the
 * end-of-stream page whose granule position gives the play time. The fixture writes each stream to
 * a temporary file and runs `read_ogg_vorbis_info` through `test::read_with`, and the cases
 * compare the filled SongInfo members as text. `write_sparse` produces large files from a head and
 * a tail, so sizes of millions or billions of bytes cost no real writing.
 */
#include "info/ogg_vorbis.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "info/read_song_info.h"
#include "tests/support/byte_builder.h"
#include "tests/support/encoders.h"
#include "tests/support/reader_checks.h"
#include "tests/support/song_info_text.h"
#include "tests/support/temp_file.h"
#include "tests/support/vorbis_comments.h"

namespace tavu {
namespace {

using test::ByteBuilder;
using test::vorbis_comments;

// Ogg header type bits: 1 continues a packet from the previous page, 2 begins a stream, 4 ends it;
// they combine with `|`, as in `kEndOfStream | kContinued`.
constexpr std::uint8_t kBeginningOfStream = 2;
constexpr std::uint8_t kEndOfStream = 4;
constexpr std::uint8_t kContinued = 1;

// Every page carries this serial unless the caller passes another, as the foreign page in the
// multi-page comment test does.
constexpr std::uint32_t kSerial = 0x1234;

// One page carrying `data`, laced into segments of 255 bytes. Unless `continues`, the data ends a
// packet (its last segment is shorter than 255); otherwise the packet goes on on the next page.
ByteSet page(std::uint8_t type, std::uint64_t granule, std::uint32_t sequence, const ByteSet& data,
             bool continues = false, std::uint32_t serial = kSerial) {
  ByteBuilder b;
  // Fields in page-header order: capture pattern, version 0, type, granule, serial, sequence, then
  // a fixed value where the page checksum goes.
  b.text("OggS").u8(0).u8(type).u64le(granule).u32le(serial).u32le(sequence).u32le(0xC0FFEE);
  // Lacing: 300 bytes that end a packet give full = 1, a segment count of 2 and values 255 and 45.
  // Exactly 1020 bytes that continue give four values of 255 and no short segment. The count is
  // one byte, so data needing more than 255 values does not fit.
  std::size_t full = data.size() / 255;
  bool ends = !continues;
  b.u8(full + ends).fill(full, 255);
  // When the size is a multiple of 255, this writes a lacing value of 0, which still ends the
  // packet.
  if (ends) b.u8(data.size() % 255);
  return b.bytes(data);
}

// Packet type 1, "vorbis", version 0, channels, sample rate, maximum, nominal and minimum bit
// rates, the block-size byte and the framing bit. The expected bit rates in these tests follow
// from file size and play time, not from the nominal 128000.
ByteSet identification(std::uint8_t channels, std::uint32_t sample_rate) {
  return ByteBuilder()
      .u8(1)
      .text("vorbis")
      .u32le(0)
      .u8(channels)
      .u32le(sample_rate)
      .u32le(0)
      .u32le(128000)
      .u32le(0)
      .u8(0xB8)
      .u8(1);
}

// Packet type 3, "vorbis", the vendor and comment list, then the framing bit.
ByteSet comment_packet(const ByteSet& comments) {
  return ByteBuilder().u8(3).text("vorbis").bytes(comments).u8(1);
}

// The two header pages of a standard stream.
ByteSet head(std::uint8_t channels, std::uint32_t sample_rate, const ByteSet& comments) {
  return ByteBuilder()
      .bytes(page(kBeginningOfStream, 0, 0, identification(channels, sample_rate)))
      .bytes(page(0, 0, 1, comment_packet(comments)));
}

// Ten bytes of payload at sequence 9. The granule counts samples, so 441000 at 44100 Hz is ten
// seconds.
ByteSet final_page(std::uint64_t granule, std::uint8_t type = kEndOfStream) {
  return page(type, granule, 9, ByteSet(10, 0x55));
}

// A stream of ten seconds whose comment packet runs over three pages of 1020 bytes (or fewer, on
// the last), `between` lying after the first of them.
ByteSet spread_comments(const ByteSet& comments, const ByteSet& between = {}) {
  ByteSet packet = comment_packet(comments);
  constexpr std::size_t kPage = 4 * 255;
  // The positions passed to `bytes_middle_part` count from one, hence `from + 1`. The last call
  // asks for the whole packet's size, so it takes whatever follows the first 2040 bytes.
  auto piece = [&](std::size_t from, std::size_t n) {
    return bytes_middle_part(packet, from + 1, n);
  };
  // The first two comment pages are marked as continuing, so neither ends the packet, and the
  // later ones carry the continued flag. `between` can insert a page of another stream.
  return ByteBuilder()
      .bytes(page(kBeginningOfStream, 0, 0, identification(2, 44100)))
      .bytes(page(0, 0, 1, piece(0, kPage), true))
      .bytes(between)
      .bytes(page(kContinued, 0, 2, piece(kPage, kPage), true))
      .bytes(page(kContinued, 0, 3, piece(2 * kPage, packet.size())))
      .bytes(final_page(441000));
}

class OggVorbisReader : public ::testing::Test {
 protected:
  // Returns whether the reader took the file, together with the SongInfo it filled.
  test::ReadResult read_path(const std::string& path) {
    return test::read_with(read_ogg_vorbis_info, path);
  }
  // Every call rewrites the same "a.ogg".
  test::ReadResult read(const ByteSet& bytes) { return read_path(dir_.write("a.ogg", bytes)); }

  test::TempDir dir_;
};

TEST_F(OggVorbisReader, StandardStereoFileOfFourMinutes) {
  ByteSet header_pages = head(2, 44100, vorbis_comments("v", {}));
  // 27 header bytes with the segment count, one lacing value and a 30-byte identification packet
  // make 58.
  ASSERT_EQ(page(kBeginningOfStream, 0, 0, identification(2, 44100)).size(), 58u);
  auto [found, info] =
      read_path(dir_.write_sparse("a.ogg", header_pages, 4000000, final_page(10584000)));
  EXPECT_TRUE(found);
  // 240000 ms; 4,000,000 bytes in them are 133.33 kbit/s.
  EXPECT_EQ(test::filled_members(info),
            "format=Vorbis(v)|bit_rate=133|sample_rate=44100|channels=立体声|duration=04:00");
}

TEST_F(OggVorbisReader, PlayTimeAndBitRateFromTheGranulePosition) {
  // Worked numbers: 22050 samples at 44100 Hz are 500 ms, and 8,000,000 bits in 500 ms give 16000.
  // 90000 samples at 1000 Hz are 90 s, and 8,000,000 / 90000 ms = 88.9 rounds to 89. 5e9 bytes
  // over 240000 ms give 166666.7, which rounds to 166667.
  struct Case {
    const char* name;
    std::uint32_t sample_rate;
    std::uint64_t granule;
    std::int64_t file_size;
    const char* duration;
    const char* bit_rate;
  } cases[] = {
      {"under one second is truncated", 44100, 22050, 1000000, "00:00", "16000"},
      {"only the granule's low 32 bits count", 1000, (std::uint64_t{1} << 32) + 90000, 1000000,
       "01:30", "89"},
      {"a granule negative in 32 bits gives nothing", 44100, 0x80000000, 1000000, "", ""},
      {"a granule of 0 gives nothing", 44100, 0, 1000000, "", ""},
      {"sample rate 0", 0, 1000, 1000000, "0", "0"},
      {"a negative sample rate", 0xFFFFFFFF, 1000, 1000000, "0", ""},
      {"a play time that rounds to 0 ms has no bit rate", 44100, 1, 1000000, "00:00", ""},
      {"a file over 4 GiB", 44100, 10584000, 5000000000, "04:00", "166667"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir_.write_sparse("a.ogg", head(2, c.sample_rate, vorbis_comments("", {})),
                                         c.file_size, final_page(c.granule));
    auto [found, info] = read_path(path);
    EXPECT_TRUE(found);
    EXPECT_EQ(info.duration, c.duration);
    EXPECT_EQ(info.bit_rate, c.bit_rate);
  }
}

TEST_F(OggVorbisReader, FinalPageIsSearchedBackwardFromNearTheEnd) {
  // A final page is 38 bytes, so the zeros after it pad the tail to exactly 12504 or 12505 bytes
  // measured from the page's start.
  struct Case {
    const char* name;
    ByteSet tail;
    const char* duration;
  } cases[] = {
      {"a last page that also continues a packet is taken",
       final_page(441000, kEndOfStream | kContinued), "00:10"},
      {"the end-of-stream page nearest the end wins, continued or not",
       ByteBuilder().bytes(final_page(441000)).bytes(final_page(882000, kEndOfStream | kContinued)),
       "00:20"},
      {"the end-of-stream page nearest the end wins",
       ByteBuilder().bytes(final_page(441000)).bytes(final_page(882000)), "00:20"},
      {"a page starting 12504 bytes before the end is found",
       ByteBuilder().bytes(final_page(441000)).zeros(12504 - final_page(0).size()), "00:10"},
      {"a page starting 12505 bytes before the end is not",
       ByteBuilder().bytes(final_page(441000)).zeros(12505 - final_page(0).size()), ""},
      {"a page that is not the stream's last is not taken", page(0, 441000, 5, ByteSet(10, 0)), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The 20,000 zero bytes lie beyond the search distance from the end, so any play time comes
    // from `c.tail` alone.
    ByteSet file =
        ByteBuilder().bytes(head(2, 44100, vorbis_comments("", {}))).zeros(20000).bytes(c.tail);
    EXPECT_EQ(read(file).info.duration, c.duration);
  }
}

TEST_F(OggVorbisReader, ChannelTexts) {
  struct Case {
    std::uint8_t channels;
    const char* text;
  } cases[] = {
      {0, "未知"},    {1, "单声道"}, {2, "立体声"}, {3, "3通道"},  {4, "4通道"},
      {5, "5.1通道"}, {6, "未知"},   {8, "未知"},   {255, "未知"},
  };
  // Only the header pages are written, so each case has no final page and checks the channel text
  // alone.
  for (const auto& c : cases) {
    EXPECT_EQ(read(head(c.channels, 44100, vorbis_comments("", {}))).info.channels, c.text)
        << int{c.channels};
  }
}

TEST_F(OggVorbisReader, CommentsFillTheirMembers) {
  struct Case {
    const char* name;
    std::string_view vendor;
    std::initializer_list<std::string_view> comments;
    const char* expected;
  } cases[] = {
      {"the ten keys",
       "v",
       {"TITLE=ti", "ARTIST=ar", "ALBUM=al", "TRACKNUMBER=3", "DATE=2004", "GENRE=ge", "COMMENT=co",
        "PERFORMER=pe", "DESCRIPTION=de", "LYRICS=ly"},
       "artist=ar|title=ti|album=al|comment=co|track=3|format=Vorbis(v)|genre=ge|lyrics=ly|"
       "year=2004|performer=pe|description=de"},
      {"keys in small letters, as oggenc writes them",
       "v",
       {"title=标题", "Artist=a"},
       "artist=a|title=标题|format=Vorbis(v)"},
      {"copyright and url are not read from Ogg files",
       "v",
       {"COPYRIGHT=c", "URL=u"},
       "format=Vorbis(v)"},
      {"only the first = splits; no = is passed over",
       "v",
       {"TITLE=a=b", "ARTIST"},
       "title=a=b|format=Vorbis(v)"},
      {"TITLE= empties an earlier title, the later ARTIST wins",
       "v",
       {"TITLE=x", "TITLE=", "ARTIST=a", "ARTIST=b"},
       "artist=b|format=Vorbis(v)"},
      {"a vendor of length 0", "", {}, "format=Vorbis()"},
      {"a vendor in UTF-8 reaches the format as it stands", "编码器", {}, "format=Vorbis(编码器)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [found, info] = read(head(0, 0, vorbis_comments(c.vendor, c.comments)));
    EXPECT_TRUE(found);
    // `head(0, 0, ...)` still fills the channel and sample-rate members, so clearing them leaves
    // only format and tags to compare.
    info.channels.clear();
    info.sample_rate.clear();
    EXPECT_EQ(test::filled_members(info), c.expected);
  }
}

TEST_F(OggVorbisReader, CommentPacketRunningOverSeveralPages) {
  // A cover picture before the tags makes the comment packet longer than a page: the comments
  // after each page boundary are read across the next page's header.
  std::string picture = "METADATA_BLOCK_PICTURE=" + std::string(2000, 'P');
  // Each picture comment is over 2000 bytes, so the packet spans all three 1020-byte pieces, and
  // ARTIST and ALBUM fall after page boundaries.
  ByteSet comments =
      vorbis_comments("v", {"TITLE=t", picture, "ARTIST=a", std::string_view(picture), "ALBUM=b"});
  struct Case {
    const char* name;
    ByteSet file;
  } cases[] = {
      {"pages in a row", spread_comments(comments)},
      {"a page of another stream in between",
       spread_comments(comments, page(kBeginningOfStream, 0, 0, ByteSet(100, 'X'), false, 0x9999))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SongInfo info = read(c.file).info;
    info.bit_rate.clear();  // it depends on the file's length
    EXPECT_EQ(test::filled_members(info),
              "artist=a|title=t|album=b|format=Vorbis(v)|sample_rate=44100|channels=立体声|"
              "duration=00:10");
  }
}

TEST_F(OggVorbisReader, HeadersOutOfPlace) {
  // All cases share the same ten-second final page.
  ByteSet end = final_page(441000);
  struct Case {
    const char* name;
    ByteSet file;
    const char* expected;
  } cases[] = {
      {"another codec: a play time of 0 and a bit rate of 0",
       ByteBuilder()
           .bytes(page(kBeginningOfStream, 0, 0, ByteBuilder().text("OpusHead").zeros(11)))
           .bytes(page(0, 0, 1, ByteBuilder().text("OpusTags").zeros(8)))
           .bytes(end),
       "bit_rate=0|duration=0"},
      {"no comment header: the identification header and the play time only",
       ByteBuilder()
           .bytes(page(kBeginningOfStream, 0, 0, identification(2, 44100)))
           .bytes(page(0, 0, 1, ByteBuilder().u8(5).text("vorbis").zeros(30)))
           .bytes(end),
       "bit_rate=0|sample_rate=44100|channels=立体声|duration=00:10"},
      {"a comment count past the end of the file ends with the file",
       ByteBuilder()
           .bytes(page(kBeginningOfStream, 0, 0, identification(1, 8000)))
           .bytes(page(0, 0, 1,
                       ByteBuilder().u8(3).text("vorbis").u32le(1).text("v").u32le(0x7FFFFFFF))),
       "format=Vorbis(v)|sample_rate=8000|channels=单声道"},
      {"the capture pattern alone", to_bytes("OggS"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case here counts as found, even a file holding only "OggS".
    auto [found, info] = read(c.file);
    EXPECT_TRUE(found);
    EXPECT_EQ(test::filled_members(info), c.expected);
  }
}

TEST_F(OggVorbisReader, FilesThatAreNotOgg) {
  // A folder, an empty file, a three-byte file and a lowercase "oggs" pattern ahead of valid
  // headers; the capture pattern is matched case for case.
  test::expect_rejects(
      read_ogg_vorbis_info, dir_, "folder.ogg",
      {{"empty.ogg", {}},
       {"short.ogg", to_bytes("Ogg")},
       {"case.ogg", ByteBuilder().text("oggs").bytes(head(2, 44100, vorbis_comments("", {})))}});
}

TEST_F(OggVorbisReader, SurvivesDamagedFiles) {
  // First a stream whose pages each hold whole packets, plus an audio page; then one whose comment
  // packet spans pages.
  test::read_damaged_variants(
      read_ogg_vorbis_info, dir_, "damaged.ogg",
      ByteBuilder()
          .bytes(head(2, 44100, vorbis_comments("vendor", {"TITLE=t", "ARTIST=a"})))
          .bytes(page(0, 4410, 2, ByteSet(300, 0x11)))
          .bytes(final_page(441000)));
  test::read_damaged_variants(
      read_ogg_vorbis_info, dir_, "damaged.ogg",
      spread_comments(vorbis_comments("v", {"TITLE=t", std::string(2500, 'P'), "ARTIST=a"})));
}

TEST_F(OggVorbisReader, FileFromTheReferenceEncoder) {
  std::string path = (dir_.path() / "tone.OGG").string();
  ASSERT_TRUE(test::encode_tone(
      path, 3.5, 44100, 2,
      "oggenc -Q -t 中文标题 -a 歌手 -l Album -N 7 -d 2024 -G Rock -c PERFORMER=p"));
  SongInfo info = read_song_info(path);  // ".OGG" takes this reader too
  // The vendor string from libVorbis leads the format; it and the encoder's bit rate vary, so both
  // are cleared before the comparison.
  EXPECT_EQ(info.format.rfind("Vorbis(Xiph.Org libVorbis", 0), 0u) << info.format;
  EXPECT_FALSE(info.bit_rate.empty());
  info.format.clear();
  info.bit_rate.clear();
  // 3.5 s, truncated to whole seconds.
  EXPECT_EQ(test::filled_members(info),
            "artist=歌手|title=中文标题|album=Album|track=7|genre=Rock|year=2024|sample_rate=44100|"
            "channels=立体声|performer=p|duration=00:03");
}

}  // namespace
}  // namespace tavu
