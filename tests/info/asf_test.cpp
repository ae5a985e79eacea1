/*
 * Builds ASF files in memory, writes each to a temporary folder, reads it with read_asf_info and
 * checks the SongInfo fields that come back. Objects are made by `object`, which prefixes an id
 * and a size. `asf_file` wraps the objects in a Header Object. The other helpers build specific
 * object bodies: content description, extended content descriptors, codec list, file properties
 * and an audio stream. The fixture loads the reader tables once per suite, before any test reads.
 * The tests cover play-time arithmetic, parsing of the codec description, the eleven attribute
 * names, bounds on the header walk and on each object, damaged and very large files, and files
 * made by real encoders.
 */
#include "info/asf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "info/reader_tables.h"
#include "tests/support/byte_builder.h"
#include "tests/support/damage.h"
#include "tests/support/encoders.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

using test::ByteBuilder;

// Object ids as they appear in a file.
const ByteSet kHeaderId = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                           0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
// The test ObjectIdsAndAttributeNamesInTheTables expects these ids at indexes 0 to 4 of
// g_asf_guids, in this order, starting with kHeaderId.
const ByteSet kCodecListId = {0x40, 0x52, 0xD1, 0x86, 0x1D, 0x31, 0xD0, 0x11,
                              0xA3, 0xA4, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0xF6};
const ByteSet kFilePropertiesId = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                   0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const ByteSet kContentDescriptionId = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                       0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const ByteSet kExtendedContentId = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                    0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
// Sixteen bytes of 0x5A match none of the ids above, so the reader can only get past such an
// object by its stated size.
const ByteSet kOtherId = ByteSet(16, 0x5A);

// A zero-terminated UTF-16LE text, as ASF writers store them.
ByteSet wide(std::u16string_view s) {
  // The trailing 16-bit zero is counted in every length the helpers write. For example, u"cover"
  // becomes 12 bytes: 10 for the text and 2 for the terminator.
  return ByteBuilder().utf16le(s).u16le(0);
}

// An object: its id, its size (these 24 bytes included) and its data.
ByteSet object(const ByteSet& id, const ByteSet& data) {
  // The 24 bytes are the 16-byte id plus the 8-byte size field, so 10 data bytes give a stated
  // size of 34.
  return ByteBuilder().bytes(id).u64le(24 + data.size()).bytes(data);
}

// A Header Object holding `objects`; `count` is the stated object count.
ByteSet asf_file(const std::vector<ByteSet>& objects, std::int64_t count = -1) {
  // The 30-byte Header Object head is 16 id bytes, an 8-byte size, a 4-byte object count and two
  // reserved bytes. For two 34-byte objects the stated size is 98.
  ByteBuilder body;
  for (const auto& o : objects) body.bytes(o);
  // A count of -1 writes the real number of objects. Any other value is written as given, so tests
  // can state counts that are too large, zero, or 0xFFFFFFFF.
  return ByteBuilder()
      .bytes(kHeaderId)
      .u64le(30 + body.size())
      .u32le(count < 0 ? objects.size() : static_cast<std::uint64_t>(count))
      .bytes({0x01, 0x02})
      .bytes(body);
}

// Five 16-bit byte lengths come first, in the same order as the texts that follow. The rating may
// be left empty, giving a length of 0.
ByteSet content_description(const ByteSet& title, const ByteSet& author, const ByteSet& copyright,
                            const ByteSet& description, const ByteSet& rating = {}) {
  return object(kContentDescriptionId, ByteBuilder()
                                           .u16le(title.size())
                                           .u16le(author.size())
                                           .u16le(copyright.size())
                                           .u16le(description.size())
                                           .u16le(rating.size())
                                           .bytes(title)
                                           .bytes(author)
                                           .bytes(copyright)
                                           .bytes(description)
                                           .bytes(rating));
}

// These are the codes written into each descriptor's 16-bit type field. TheElevenAttributes also
// writes a type of 2 directly, for a descriptor the reader has no name for.
constexpr int kTextValue = 0;
constexpr int kDwordValue = 3;
constexpr int kBytesValue = 1;

// The name length is the byte count of the terminated wide name. stated_length can differ from the
// bytes actually appended, which lets tests write a wrong value length while the true bytes still
// follow.
ByteSet descriptor(std::u16string_view name, int type, const ByteSet& value,
                   std::size_t stated_length) {
  ByteSet wide_name = wide(name);
  return ByteBuilder()
      .u16le(wide_name.size())
      .bytes(wide_name)
      .u16le(type)
      .u16le(stated_length)
      .bytes(value);
}
ByteSet descriptor(std::u16string_view name, int type, const ByteSet& value) {
  return descriptor(name, type, value, value.size());
}
ByteSet text_descriptor(std::u16string_view name, std::u16string_view value) {
  return descriptor(name, kTextValue, wide(value));
}

// A 16-bit descriptor count is followed by the descriptors back to back, with no padding between
// them.
ByteSet extended_content(const std::vector<ByteSet>& descriptors) {
  ByteBuilder data;
  data.u16le(descriptors.size());
  for (const auto& d : descriptors) data.bytes(d);
  return object(kExtendedContentId, data);
}

// A WM/Picture value: type, data length, MIME type, description, data.
ByteSet picture_value(const ByteSet& data) {
  // The reader has to skip the one-byte type, the 32-bit length and both terminated strings to
  // reach the data. With u"image/jpeg" (22 bytes) and u"cover" (12 bytes), 39 bytes come before
  // the data.
  return ByteBuilder()
      .u8(3)
      .u32le(data.size())
      .bytes(wide(u"image/jpeg"))
      .bytes(wide(u"cover"))
      .bytes(data);
}

// A Stream Properties Object of an audio stream: 22050 Hz mono at 8000 bytes a second.
ByteSet mono_audio_stream() {
  // The format block gives format tag 0x161, one channel, 22050 Hz and 8000 bytes a second. The
  // codec tests expect these to read as "64 kbps", "22 kHz" and mono, since 8000 × 8 = 64000.
  const ByteSet stream_properties_id = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                        0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
  const ByteSet audio_media_id = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                                  0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
  return object(stream_properties_id, ByteBuilder()
                                          .bytes(audio_media_id)
                                          .zeros(16 + 8)  // error correction type, time offset
                                          .u32le(18)      // type-specific data length
                                          .zeros(4 + 2 + 4)
                                          .u16le(0x161)  // format tag
                                          .u16le(1)
                                          .u32le(22050)
                                          .u32le(8000)
                                          .zeros(6));
}

// After 16 zero bytes and an entry count of 1, the single entry holds a 16-bit 2 and then the name
// and description. Their lengths are counts of UTF-16 characters, not bytes, and the texts have no
// terminator. The entry ends with a zero-length final field.
ByteSet codec_list(std::u16string_view name, std::u16string_view description) {
  return object(kCodecListId, ByteBuilder()
                                  .zeros(16)
                                  .u32le(1)
                                  .u16le(2)
                                  .u16le(name.size())
                                  .utf16le(name)
                                  .u16le(description.size())
                                  .utf16le(description)
                                  .u16le(0));
}

// After 40 zero bytes, the play duration is written twice, followed by the preroll, the flags and
// three more 32-bit values. The tests check that only the play duration, the preroll and the flags
// affect the play time.
ByteSet file_properties(std::int64_t play_duration, std::int64_t preroll, std::uint32_t flags) {
  return object(kFilePropertiesId, ByteBuilder()
                                       .zeros(40)
                                       .u64le(play_duration)
                                       .u64le(play_duration)
                                       .u64le(preroll)
                                       .u32le(flags)
                                       .u32le(3200)
                                       .u32le(3200)
                                       .u32le(128000));
}

// The pattern (i × 7 + 1, truncated to a byte) repeats only every 256 bytes. A picture taken from
// a shifted offset, or cut short, therefore would not compare equal.
ByteSet pattern_bytes(std::size_t n) {
  ByteSet out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return out;
}

class AsfReader : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_reader_tables(); }

  // Every call rewrites the same song.wma. A test that expects a read to fail passes false.
  SongInfo read(const ByteSet& bytes, bool expected_result = true) {
    SongInfo info;
    EXPECT_EQ(read_asf_info(dir_.write("song.wma", bytes), info), expected_result);
    return info;
  }

  test::TempDir dir_;
};

// Both tables must keep this order and exact spelling, because tests further down rely on which
// name maps to which SongInfo member.
TEST_F(AsfReader, ObjectIdsAndAttributeNamesInTheTables) {
  EXPECT_EQ(g_asf_guids[0], kHeaderId);
  EXPECT_EQ(g_asf_guids[1], kCodecListId);
  EXPECT_EQ(g_asf_guids[2], kFilePropertiesId);
  EXPECT_EQ(g_asf_guids[3], kContentDescriptionId);
  EXPECT_EQ(g_asf_guids[4], kExtendedContentId);
  const std::array<std::string, 11> names = {
      "WM/AlbumTitle", "WM/EncodedBy",  "WM/Genre",      "WM/Lyrics",      "WM/Track",   "WM/Year",
      "WM/URL",        "WM/UserWebURL", "WMFSDKVersion", "WM/TrackNumber", "WM/Picture",
  };
  EXPECT_EQ(g_asf_attribute_names, names);
}

// The play time is play_duration / 10^7 seconds less preroll / 1000, truncated. For example,
// 2,400,000,000 units is 240 s, and 240 s less 3 s is 237 s, or "03:57". Flags with the low bit
// set, such as 3, give no play time at all. A duration shorter than the preroll (1 s less 3 s)
// comes out as format_duration(-2).
TEST_F(AsfReader, PlayTimeIsPlayDurationLessPrerollAndNoneForBroadcasts) {
  struct Case {
    std::int64_t play_duration;  // 100 ns units
    std::int64_t preroll;        // ms
    std::uint32_t flags;
    std::string duration;
  } cases[] = {
      {2'400'000'000, 3000, 2, "03:57"},
      {2'400'000'000, 3000, 3, ""},                // broadcast
      {2'409'990'000, 0, 2, "04:00"},              // 240.999 s, truncated
      {10'000'000, 3000, 0, format_duration(-2)},  // shorter than the preroll
      {36'000'000'000'000, 0, 0, "60000:00"},      // 1000 hours
  };
  for (const auto& c : cases) {
    SongInfo info = read(asf_file({file_properties(c.play_duration, c.preroll, c.flags)}));
    EXPECT_EQ(info.duration, c.duration) << c.play_duration << " " << c.flags;
  }
}

// The description is split at commas into bit rate, sample rate and channel text, with surrounding
// spaces trimmed. Only a third field beginning with lowercase "stereo" or "mono" yields a channel
// text; "Stereo" and "2 channel" both give 未知. A non-empty description takes precedence over the
// stream's own format.
TEST_F(AsfReader, CodecDescriptionSplitsIntoBitRateSampleRateAndChannels) {
  struct Case {
    std::u16string description;
    std::string bit_rate, sample_rate, channels;
    bool with_stream = false;
  } cases[] = {
      {u"128 kbps, 44 kHz, stereo 1-pass CBR", "128 kbps", "44 kHz", "立体声"},
      {u"64 kbps, 22 kHz, mono", "64 kbps", "22 kHz", "单声道"},
      {u"64 kbps, 22 kHz, Stereo", "64 kbps", "22 kHz", "未知"},
      {u"192 kbps, 44 kHz, 2 channel 24 bit 2-pass VBR", "192 kbps", "44 kHz", "未知"},
      {u"  96 kbps  ", "96 kbps", "", "未知"},
      {u"", "", "", "未知"},
      // An empty description: the audio stream's own format speaks instead.
      {u"", "64 kbps", "22 kHz", "单声道", true},
      {u"128 kbps, 44 kHz, stereo", "128 kbps", "44 kHz", "立体声", true},
  };
  for (const auto& c : cases) {
    std::vector<ByteSet> objects;
    // The stream object comes before the codec list, so its values are already known when an empty
    // description is met.
    if (c.with_stream) objects.push_back(mono_audio_stream());
    objects.push_back(codec_list(u"Windows Media Audio 9.2", c.description));
    SongInfo info = read(asf_file(objects));
    EXPECT_EQ(info.format, "Windows Media Audio 9.2");
    EXPECT_EQ(info.bit_rate, c.bit_rate);
    EXPECT_EQ(info.sample_rate, c.sample_rate);
    EXPECT_EQ(info.channels, c.channels);
  }
}

TEST_F(AsfReader, ContentDescriptionTexts) {
  // 149 characters plus the terminator make 150 UTF-16 units, or 300 bytes. This is well inside
  // the 16-bit length field.
  ByteSet long_title = wide(std::u16string(149, u'x'));  // 300 bytes
  SongInfo info = read(asf_file({
      content_description(long_title, wide(u"歌手"), wide(u"© 2020"), wide(u"说明"),
                          wide(u"rating text")),
      file_properties(30'000'000, 0, 0),
  }));
  EXPECT_EQ(info.title, std::string(149, 'x'));
  EXPECT_EQ(info.artist, "歌手");
  EXPECT_EQ(info.copyright, "© 2020");
  EXPECT_EQ(info.comment, "说明");
  EXPECT_EQ(info.duration, "00:03");  // the object after a rating is still found

  // An object whose five lengths are all zero sets nothing, so the result must equal a
  // default-constructed SongInfo.
  EXPECT_EQ(read(asf_file({content_description({}, {}, {}, {})})), SongInfo{});
}

// Names are matched exactly, including letter case, so "wm/albumtitle" and the type-2 "IsVBR"
// change nothing. The empty WM/Year does not prevent the later "2020" from landing. The mapping
// checked here sends EncodedBy to format, Track to track_zero_based, UserWebURL to composer and
// TrackNumber to track.
TEST_F(AsfReader, TheElevenAttributes) {
  ByteSet cover = pattern_bytes(1000);
  SongInfo info = read(asf_file({extended_content({
      text_descriptor(u"wm/albumtitle", u"small letters"),
      descriptor(u"IsVBR", 2, {0, 0, 0, 0}),
      descriptor(u"WM/Year", kTextValue, {}),  // no value
      text_descriptor(u"WM/AlbumTitle", u"专辑"),
      text_descriptor(u"WM/EncodedBy", u"encoder"),
      text_descriptor(u"WM/Genre", u"Pop"),
      text_descriptor(u"WM/Lyrics", u"歌词"),
      text_descriptor(u"WM/Track", u"3"),
      text_descriptor(u"WM/Year", u"2020"),
      text_descriptor(u"WM/URL", u"http://a.example"),
      text_descriptor(u"WM/UserWebURL", u"http://b.example"),
      text_descriptor(u"WMFSDKVersion", u"12.0.9600.17415"),
      text_descriptor(u"WM/TrackNumber", u"4"),
      descriptor(u"WM/Picture", kBytesValue, picture_value(cover)),
  })}));
  SongInfo expected;  // every other member stays empty
  expected.album = "专辑";
  expected.format = "encoder";
  expected.genre = "Pop";
  expected.lyrics = "歌词";
  expected.track_zero_based = "3";
  expected.year = "2020";
  expected.url = "http://a.example";
  expected.composer = "http://b.example";
  expected.sdk_version = "12.0.9600.17415";
  expected.track = "4";
  expected.picture = cover;
  EXPECT_EQ(info, expected);
}

// A DWORD is printed as an unsigned 32-bit number, so 4,000,000,000 stays positive. An 8-byte
// value stated as 8 bytes long yields 9, and the reader moves on by the stated length, so the
// WM/Genre descriptor after it is still found.
TEST_F(AsfReader, TrackNumbersAsDwordOrText) {
  struct Case {
    ByteSet descriptor;
    std::string track, track_zero_based;
  } cases[] = {
      {descriptor(u"WM/TrackNumber", kDwordValue, ByteBuilder().u32le(5)), "5", ""},
      {text_descriptor(u"WM/TrackNumber", u"5"), "5", ""},
      {descriptor(u"WM/TrackNumber", kDwordValue, ByteBuilder().u32le(4'000'000'000)), "4000000000",
       ""},
      {descriptor(u"WM/Track", kDwordValue, ByteBuilder().u32le(4)), "", "4"},
      {text_descriptor(u"WM/Track", u"4"), "", "4"},
      // A number stored longer than a DWORD: the next descriptor still follows the value.
      {descriptor(u"WM/TrackNumber", kDwordValue, ByteBuilder().u64le(9)), "9", ""},
  };
  for (const auto& c : cases) {
    SongInfo info =
        read(asf_file({extended_content({c.descriptor, text_descriptor(u"WM/Genre", u"Jazz")})}));
    EXPECT_EQ(info.track, c.track);
    EXPECT_EQ(info.track_zero_based, c.track_zero_based);
    EXPECT_EQ(info.genre, "Jazz");
  }
}

// Whichever of the codec list and WM/EncodedBy appears later in the header overwrites format.
TEST_F(AsfReader, LaterOfCodecNameAndEncoderGivesTheFormat) {
  ByteSet codec = codec_list(u"Windows Media Audio 9.1", u"128 kbps, 44 kHz, stereo");
  ByteSet encoder = extended_content({text_descriptor(u"WM/EncodedBy", u"encoder")});
  EXPECT_EQ(read(asf_file({codec, encoder})).format, "encoder");
  EXPECT_EQ(read(asf_file({encoder, codec})).format, "Windows Media Audio 9.1");
}

// large_value is 70,000 + 39 = 70,039 bytes, so the 16-bit length stores 70,039 & 0xFFFF = 4,503.
// The picture can only come back whole if the reader uses the 32-bit data length inside the value
// rather than the descriptor length.
TEST_F(AsfReader, PictureData) {
  ByteSet small = pattern_bytes(1000);
  ByteSet large = pattern_bytes(70'000);
  ByteSet large_value = picture_value(large);
  // A picture too large for the 16-bit value length, stored with the length cut to its low bits:
  // found after its texts, whole, and the descriptor after it is still read.
  SongInfo cut = read(asf_file({extended_content({
      descriptor(u"WM/Picture", kBytesValue, large_value, large_value.size() & 0xFFFF),
      text_descriptor(u"WM/AlbumTitle", u"after"),
  })}));
  EXPECT_EQ(cut.picture, large);
  EXPECT_EQ(cut.album, "after");

  // A data length past the object: only what the object holds, never the next object's bytes.
  ByteSet overrun = ByteBuilder().u8(3).u32le(5000).bytes(wide(u"image/png")).u16le(0).bytes(small);
  // The value claims 5000 data bytes, but only the 1000 bytes of `small` remain in the extended
  // content object. The following content description must still be parsed as its own object.
  SongInfo past = read(asf_file({
      extended_content({descriptor(u"WM/Picture", kBytesValue, overrun)}),
      content_description(wide(u"next"), {}, {}, {}),
  }));
  EXPECT_EQ(past.picture, small);
  EXPECT_EQ(past.title, "next");
}

TEST_F(AsfReader, TextsRunningPastTheirObjectStopAtItsEnd) {
  // The title claims 200 bytes; the object holds 10 of them.
  ByteSet short_object =
      object(kContentDescriptionId,
             ByteBuilder().u16le(200).u16le(0).u16le(0).u16le(0).u16le(0).utf16le(u"Title"));
  // The title is cut at the end of its object, and the walk still reaches the next object through
  // that object's own stated size.
  SongInfo info =
      read(asf_file({short_object, extended_content({text_descriptor(u"WM/Genre", u"Rock")})}));
  EXPECT_EQ(info.title, "Title");
  EXPECT_EQ(info.genre, "Rock");
}

// The header's object count limits the walk, and a count of 0xFFFFFFFF reads no objects at all. A
// size below 24, a size of 0, or a size with bit 63 set ends the walk. In those cases the count is
// 0x7FFFFFFF or more than the objects present, so it is the size, not the count, that stops the
// walk at "A".
TEST_F(AsfReader, HeaderWalk) {
  ByteSet title_a = content_description(wide(u"A"), {}, {}, {});
  ByteSet title_b = content_description(wide(u"B"), {}, {}, {});
  struct Case {
    const char* what;
    ByteSet file;
    std::string title;
  } cases[] = {
      {"unknown objects passed by their size",
       asf_file({object(kOtherId, pattern_bytes(100)), title_a}), "A"},
      {"count past the objects present", asf_file({title_a}, 50), "A"},
      {"count 0", asf_file({title_a}, 0), ""},
      {"negative count", asf_file({title_a}, 0xFFFFFFFF), ""},
      {"size below 24 ends the walk",
       asf_file({title_a, ByteBuilder().bytes(kOtherId).u64le(10).zeros(8), title_b}, 0x7FFFFFFF),
       "A"},
      {"size 0 ends the walk",
       asf_file({title_a, ByteBuilder().bytes(kOtherId).u64le(0), title_b}, 0x7FFFFFFF), "A"},
      {"size with the top bit set ends the walk",
       asf_file({title_a, ByteBuilder().bytes(kOtherId).u64le(1ULL << 63), title_b}), "A"},
      {"object past the end of the file",
       asf_file({title_a, ByteBuilder().bytes(kOtherId).u64le(1000)}, 5), "A"},
      {"header alone", asf_file({}, 3), ""},
  };
  for (const auto& c : cases) {
    SongInfo info = read(c.file);
    EXPECT_EQ(info.title, c.title) << c.what;
  }
}

// A path that cannot be opened leaves the record untouched. Files that open but do not start with
// the full 16-byte header id return false with the title cleared, so clearing happens after a
// successful open.
TEST_F(AsfReader, OtherFilesGiveFalse) {
  SongInfo filled;
  filled.title = "kept";
  filled.track_zero_based = "1";

  SongInfo missing = filled;
  EXPECT_FALSE(read_asf_info((dir_.path() / "missing.wma").string(), missing));
  EXPECT_EQ(missing, filled);

  for (const ByteSet& bytes : {ByteSet(kHeaderId.begin(), kHeaderId.begin() + 15),
                               ByteBuilder().bytes(kOtherId).zeros(100).build(), ByteSet{}}) {
    SongInfo info = filled;
    EXPECT_FALSE(read_asf_info(dir_.write("other.wma", bytes), info));
    EXPECT_EQ(info.title, "");
  }
}

// Objects of 2 GiB and more, in a sparse file: the size is taken whole.
TEST_F(AsfReader, ObjectsOfTwoGigabytesAndMore) {
  // 0x80000040 is beyond the signed 32-bit range and 0x100000040 is beyond the unsigned 32-bit
  // range. Reading the title correctly therefore needs the full 64-bit size.
  for (std::uint64_t padding : {0x8000'0040ULL, 0x1'0000'0040ULL}) {
    ByteSet head = asf_file({ByteBuilder().bytes(kOtherId).u64le(padding)}, 2);
    ByteSet tail = content_description(wide(u"far"), {}, {}, {});
    std::string path = (dir_.path() / "big.wma").string();
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(head.data()),
                static_cast<std::streamsize>(head.size()));
      // Seeking past the end before writing leaves a gap that the file system may store sparsely.
      // The title object lands at 30 + padding, exactly where the padding object says the next
      // object starts.
      out.seekp(static_cast<std::streamoff>(30 + padding));
      out.write(reinterpret_cast<const char*>(tail.data()),
                static_cast<std::streamsize>(tail.size()));
      ASSERT_TRUE(out.good());
    }
    SongInfo info;
    EXPECT_TRUE(read_asf_info(path, info));
    EXPECT_EQ(info.title, "far") << padding;
    std::filesystem::remove(path);
  }
}

// The damaged variants only have to be read without failing, and no picture may come out longer
// than the file it came from.
TEST_F(AsfReader, SurvivesDamagedFiles) {
  ByteSet large = pattern_bytes(3000);
  ByteSet fixture = asf_file({
      file_properties(2'400'000'000, 3000, 2),
      content_description(wide(u"标题"), wide(u"歌手"), wide(u"c"), wide(u"d"), wide(u"r")),
      extended_content({
          text_descriptor(u"WM/AlbumTitle", u"专辑"),
          descriptor(u"WM/TrackNumber", kDwordValue, ByteBuilder().u32le(5)),
          descriptor(u"WM/Picture", kBytesValue, picture_value(large)),
          text_descriptor(u"WM/Genre", u"Pop"),
      }),
      codec_list(u"Windows Media Audio 9.2", u"128 kbps, 44 kHz, stereo 1-pass CBR"),
  });
  // The undamaged fixture must give the full picture and the channel text first. Without this, the
  // damage loop would be checking against a baseline that was never read correctly.
  SongInfo whole = read(fixture);
  ASSERT_EQ(whole.picture, large);
  ASSERT_EQ(whole.channels, "立体声");
  for (const auto& variant : test::damaged_variants(fixture)) {
    SongInfo info;
    read_asf_info(dir_.write("damaged.wma", variant), info);
    EXPECT_LE(info.picture.size(), variant.size());
  }
}

// std::atoi stops at the colon, so "03:57" gives 3 × 60 + 57 = 237 seconds.
double duration_seconds(const std::string& duration) {
  return std::atoi(duration.c_str()) * 60.0 + std::atoi(duration.c_str() + duration.find(':') + 1);
}

TEST_F(AsfReader, FileFromTheWmaEncoder) {
  std::string path = (dir_.path() / "tone.wma").string();
  // The metadata values are shell-quoted because they hold spaces and non-ASCII text.
  ASSERT_TRUE(
      test::make_tone(path, 3.5, 44100, 2,
                      "-c:a wmav2 -b:a 128k -metadata title=" + test::shell_quote("晴天 Sunny") +
                          " -metadata artist=" + test::shell_quote("周杰伦") +
                          " -metadata album=" + test::shell_quote("叶惠美")));
  SongInfo info;
  ASSERT_TRUE(read_asf_info(path, info));
  EXPECT_EQ(info.title, "晴天 Sunny");
  EXPECT_EQ(info.artist, "周杰伦");
  EXPECT_EQ(info.album, "叶惠美");
  EXPECT_EQ(info.format, "Windows Media Audio V8");
  // The check accepts any play time within one second of the 3.5 s that was encoded.
  EXPECT_NEAR(duration_seconds(info.duration), 3.5, 1.0) << info.duration;
  // This encoder leaves the codec description empty: the stream's own format stands in for it.
  EXPECT_EQ(info.bit_rate, "128 kbps");
  EXPECT_EQ(info.sample_rate, "44 kHz");
  EXPECT_EQ(info.channels, "立体声");
}

// Files from the Windows encoders, among the peer samples: their codec descriptions give the
// sample rate and the channel text.
TEST_F(AsfReader, FilesFromTheWindowsEncoders) {
  // The test is skipped when the sample files are not present at the configured path.
  std::string corpus = TAVU_PEER_CORPUS;
  if (!std::filesystem::exists(corpus + "/taglib/real_example.wma"))
    GTEST_SKIP() << "no peer corpus at " << corpus;
  SongInfo info;
  ASSERT_TRUE(read_asf_info(corpus + "/taglib/real_example.wma", info));
  EXPECT_EQ(info.title, "Wake Up, Get Up, Get Out There");
  EXPECT_EQ(info.artist, "Shoji Meguro");
  EXPECT_EQ(info.album, "Persona 5: Sounds of Rebellion");
  EXPECT_EQ(info.track, "1");
  EXPECT_EQ(info.bit_rate, "128 kbps");
  EXPECT_EQ(info.sample_rate, "44 kHz");
  EXPECT_EQ(info.channels, "立体声");
  EXPECT_EQ(info.duration, "01:36");  // 98.08 s less a 1.579 s preroll

  // info is reused from the first file, so the second read must overwrite every field checked
  // below.
  ASSERT_TRUE(read_asf_info(corpus + "/mutagen/issue_29.wma", info));
  EXPECT_EQ(info.title, "Señor Flamingos Adieu");
  EXPECT_EQ(info.track, "6/15");
  EXPECT_EQ(info.track_zero_based, "5");  // a DWORD
  EXPECT_EQ(info.sample_rate, "44 kHz");
}

}  // namespace
}  // namespace tavu
