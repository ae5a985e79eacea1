/*
 * These tests cover the ID3v2 reader: how it measures a tag, how it decodes text payloads, and how
 * it reads a tag into a SongInfo record. Most tests build a tag in memory with the id3_builders
 * helpers and write it to a temporary file through the fixture's read helper. They then compare
 * the record that read_id3v2_tag leaves. The DecodeId3v2Text tests call decode_id3v2_text on
 * payload bytes directly, with no file. The cases span the version 2, 3 and 4 layouts, frame
 * sizes, padding, extended headers, unsynchronisation, pictures and randomly damaged tags.
 */
#include "info/id3v2.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/support/damage.h"
#include "tests/support/id3_builders.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

using test::ByteBuilder;
using test::id3v2_frame;
using test::id3v2_tag;
using test::local_text_payload;
using test::unsynchronised;

// gtest builds a fresh fixture for each test, so each test gets its own TempDir.
class Id3v2 : public ::testing::Test {
 protected:
  // Reads a file of `bytes` into `info` as given; the result and the record afterwards.
  std::pair<bool, SongInfo> read(const ByteSet& bytes, SongInfo info = {}) {
    // Every call writes the same file name, so the path handed to read_id3v2_tag always names the
    // bytes of this call.
    std::string path = dir_.write("tag.mp3", bytes);
    // `info` was taken by value, so the caller's record never changes; the pair returns the record
    // as read_id3v2_tag left it, beside its result.
    bool found = read_id3v2_tag(path, info);
    return {found, info};
  }
  test::TempDir dir_;
};

// The size is the synchsafe value (seven bits per byte) plus the 10 header bytes. For example, 00
// 00 02 01 gives 2*128+1 = 257, plus 10 = 267; 7F 7F 7F 7F gives 2^28-1 = 268435455, plus 10; 80
// 80 80 81 gives 1, plus 10 = 11.
TEST_F(Id3v2, TagSizeCountsTheSynchsafeSizeAndTheHeader) {
  struct Case {
    ByteSet size_bytes;
    std::int64_t expected;
  };
  const Case cases[] = {
      {{0x00, 0x00, 0x02, 0x01}, 267},
      {{0x00, 0x01, 0x00, 0x00}, 16394},
      {{0x7F, 0x7F, 0x7F, 0x7F}, 268435465},
      {{0x80, 0x80, 0x80, 0x81}, 11},  // the top bit of each byte does not count
  };
  for (const auto& c : cases) {
    // The bytes after "ID3" are version 3, revision 0 and no flags; the size bytes close the
    // 10-byte header.
    ByteSet file = ByteBuilder().text("ID3").bytes({3, 0, 0}).bytes(c.size_bytes);
    EXPECT_EQ(id3v2_tag_size(dir_.write("t.mp3", file)), c.expected);
  }
  // A file holding only the magic still counts its header: 10, not 0.
  EXPECT_EQ(id3v2_tag_size(dir_.write("t.mp3", to_bytes("ID3"))), 10);
  // A wrong magic gives 0 even though a full header follows.
  EXPECT_EQ(id3v2_tag_size(dir_.write("t.mp3", to_bytes("ID2\x03\0\0\0\0\0\0"))), 0);
  EXPECT_EQ(id3v2_tag_size((dir_.path() / "missing.mp3").string()), 0);
}

// The first payload byte selects the decoding: 0 is local text, kept when it is valid UTF-8 and
// otherwise decoded as GB18030, with zero bytes dropped. 1 is UTF-16 with a byte-order mark, 2 is
// UTF-16BE, and 3 is UTF-8, which stops at a zero byte. Any other value, and any payload without
// text, gives "".
TEST(DecodeId3v2Text, EncodingsAndByteOrders) {
  struct Case {
    const char* name;
    ByteSet payload;
    std::string expected;
  };
  const Case cases[] = {
      {"local", ByteBuilder().u8(0).text("Song"), "Song"},
      {"local zeros dropped", ByteBuilder().u8(0).text("A").u8(0).text("B").u8(0), "AB"},
      {"local GB18030", {0x00, 0xD6, 0xD0, 0xCE, 0xC4}, "中文"},
      {"local UTF-8", ByteBuilder().u8(0).text("中文"), "中文"},
      {"language-like text kept", local_text_payload("english"), "english"},
      {"language-like text kept 2", local_text_payload("chimes"), "chimes"},
      {"UTF-16LE", {0x01, 0xFF, 0xFE, 0x53, 0x00, 0x6F, 0x00}, "So"},
      {"UTF-16BE by mark", {0x01, 0xFE, 0xFF, 0x00, 0x53, 0x00, 0x6F}, "So"},
      {"encoding 1 needs a mark", {0x01, 0x53, 0x00, 0x6F, 0x00}, ""},
      {"encoding 2 is UTF-16BE", {0x02, 0x00, 0x53, 0x00, 0x6F}, "So"},
      {"encoding 2 with a mark", {0x02, 0xFF, 0xFE, 0x53, 0x00, 0x6F, 0x00}, "So"},
      {"zeros before the mark", {0x01, 0x00, 0xFF, 0xFE, 0x41, 0x00}, "A"},
      {"unit ending in FF kept", {0x01, 0xFF, 0xFE, 0xFF, 0x4E, 0x41, 0x00}, "仿A"},
      {"surrogate pair", {0x01, 0xFF, 0xFE, 0x3C, 0xD8, 0xB5, 0xDF}, "🎵"},
      {"second value and its mark",
       {0x01, 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0x42, 0x00},
       "AB"},
      {"second value in the other order",
       {0x01, 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0x00, 0x42},
       "AB"},
      {"odd last byte", {0x01, 0xFF, 0xFE, 0x41, 0x00, 0x42}, "A"},
      {"UTF-8", ByteBuilder().u8(3).text("So"), "So"},
      {"UTF-8 Chinese", {0x03, 0xE4, 0xB8, 0xAD}, "中"},
      {"UTF-8 ends at a zero byte", ByteBuilder().u8(3).text("A").u8(0).text("B"), "A"},
      {"unknown encoding", ByteBuilder().u8(4).text("So"), ""},
      {"empty", {}, ""},
      {"encoding only", {0x01}, ""},
  };
  // The case name is streamed into the failure message, so a failing case identifies itself.
  for (const auto& c : cases) {
    EXPECT_EQ(decode_id3v2_text(c.payload), c.expected) << c.name;
  }
}

// Passing true treats the payload as a comment or lyrics payload. The reader skips the encoding
// byte, three language bytes of any value and a description up to its terminator, then decodes the
// rest. The terminator is one zero byte for encodings 0 and 3, and one zero 16-bit unit for 1 and
// 2.
TEST(DecodeId3v2Text, DescribedFramesSkipLanguageAndDescription) {
  struct Case {
    const char* name;
    ByteSet payload;
    std::string expected;
  };
  const Case cases[] = {
      {"local", ByteBuilder().u8(0).text("eng").u8(0).text("Nice"), "Nice"},
      {"local description", ByteBuilder().u8(0).text("eng").text("Desc").u8(0).text("Nice"),
       "Nice"},
      {"any language", ByteBuilder().u8(0).text("deu").text("Desc").u8(0).text("Nice"), "Nice"},
      {"unset language", ByteBuilder().u8(0).bytes({0, 0, 0}).u8(0).text("Nice"), "Nice"},
      {"UTF-16 empty description",
       ByteBuilder().u8(1).text("eng").bytes({0, 0, 0xFF, 0xFE}).utf16le(u"Nice"), "Nice"},
      {"UTF-16 description with mark",
       ByteBuilder()
           .u8(1)
           .text("eng")
           .bytes({0xFF, 0xFE})
           .utf16le(u"D")
           .u16le(0)
           .bytes({0xFF, 0xFE})
           .utf16le(u"Nice"),
       "Nice"},
      // The terminator is a whole zero unit: "AĀ" holds the bytes 00 00 across two units.
      {"UTF-16 terminator aligned",
       ByteBuilder()
           .u8(1)
           .text("eng")
           .bytes({0xFF, 0xFE})
           .utf16le(u"A\u0100")
           .u16le(0)
           .bytes({0xFF, 0xFE})
           .utf16le(u"N"),
       "N"},
      {"UTF-16BE", {0x02, 'e', 'n', 'g', 0x00, 0x44, 0x00, 0x00, 0x00, 0x4E}, "N"},
      {"UTF-8", ByteBuilder().u8(3).text("eng").u8(0).text("Nice"), "Nice"},
      {"UTF-8 description", ByteBuilder().u8(3).text("eng").text("Desc").u8(0).text("Nice"),
       "Nice"},
      {"no terminator", ByteBuilder().u8(0).text("eng").text("Desc"), ""},
      {"too short", ByteBuilder().u8(0).text("en"), ""},
  };
  for (const auto& c : cases) {
    // "no terminator" and "too short" expect "": when the description never ends or the language
    // bytes are incomplete, no text is returned.
    EXPECT_EQ(decode_id3v2_text(c.payload, true), c.expected) << c.name;
  }
}

// For each of versions 2, 3 and 4, one tag carries all twelve mapped frames. Version 2 uses the
// three-letter id of each pair. The whole record is compared, so the extra frames added after the
// loop set no member.
TEST_F(Id3v2, TextFramesOfEveryVersionFillTheirMembers) {
  // Each frame's text is its version-3 id.
  const std::pair<const char*, const char*> ids[] = {
      {"TIT2", "TT2"}, {"TPE1", "TP1"}, {"TALB", "TAL"}, {"COMM", "COM"},
      {"TRCK", "TRK"}, {"TYER", "TYE"}, {"TCOM", "TCM"}, {"TENC", "TEN"},
      {"TCOP", "TCR"}, {"WXXX", "WXX"}, {"TCON", "TCO"}, {"USLT", "ULT"},
  };
  SongInfo expected;
  expected.title = "TIT2";
  expected.artist = "TPE1";
  expected.album = "TALB";
  expected.comment = "COMM";
  expected.track = "TRCK";
  expected.year = "TYER";
  expected.composer = "TCOM";
  expected.format = "TENC";
  expected.copyright = "TCOP";
  expected.url = "WXXX";
  expected.genre = "TCON";
  expected.lyrics = "USLT";
  for (int major : {2, 3, 4}) {
    SCOPED_TRACE(major);
    ByteBuilder body;
    // The pair's second id is used only when major is 2.
    for (auto [id, id_version2] : ids) {
      std::string_view v3_id = id;
      // Comment and lyrics frames carry a language code and a description first.
      ByteSet payload = v3_id == "COMM" || v3_id == "USLT"
                            ? ByteBuilder().u8(0).text("eng").u8(0).text(id).build()
                            : local_text_payload(id);
      // The frame builder is given the version, so it writes the header layout that version uses.
      body.bytes(id3v2_frame(major, major == 2 ? id_version2 : id, payload));
    }
    // Other frames, and ids of the other layout, are passed over.
    body.bytes(id3v2_frame(major, major == 2 ? "TP2" : "TPE2", local_text_payload("other")));
    // "TIT2" in a version 2 tag and "TT2" in a version 3 or 4 tag are ignored, so "wrong" never
    // reaches the title.
    body.bytes(id3v2_frame(major, major == 2 ? "TIT2" : "TT2", local_text_payload("wrong")));
    auto [found, info] = read(id3v2_tag(major, body));
    EXPECT_TRUE(found);
    EXPECT_EQ(info, expected);
  }
}

// Every case ends with an artist frame, so an artist of "A" shows that the walk found the next
// header after the case's first frame.
TEST_F(Id3v2, FrameSizes) {
  ByteSet artist3 = id3v2_frame(3, "TPE1", local_text_payload("A"));
  ByteSet artist4 = id3v2_frame(4, "TPE1", local_text_payload("A"));
  std::string long_title(200, 'x');
  struct Case {
    const char* name;
    int major;
    ByteSet body;
    std::string title;
  };
  const Case cases[] = {
      // Sizes of 0 or less read and pass nothing: the next header follows the 10 header bytes.
      {"zero", 3, ByteBuilder().text("TIT2").u32be(0).u16be(0).bytes(artist3), ""},
      {"negative", 3, ByteBuilder().text("TIT2").u32be(0xFFFFFFFF).u16be(0).bytes(artist3), ""},
      {"version 3 plain", 3,
       ByteBuilder().bytes(id3v2_frame(3, "TIT2", local_text_payload(long_title))).bytes(artist3),
       long_title},
      {"version 4 synchsafe", 4,
       ByteBuilder().bytes(id3v2_frame(4, "TIT2", local_text_payload(long_title))).bytes(artist4),
       long_title},
      {"unknown id passed by its size", 3,
       ByteBuilder().bytes(id3v2_frame(3, "TXXX", to_bytes("TIT2 inside"))).bytes(artist3), ""},
  };
  for (const auto& c : cases) {
    auto [found, info] = read(id3v2_tag(c.major, c.body));
    EXPECT_TRUE(found) << c.name;
    EXPECT_EQ(info.title, c.title) << c.name;
    EXPECT_EQ(info.artist, "A") << c.name;
  }
}

// The frame walk stops at padding, at the declared end of the tag, or at the end of the file,
// whichever comes first.
TEST_F(Id3v2, WalkEndsAtTheTagsEndOrTheFilesEnd) {
  ByteSet title = id3v2_frame(3, "TIT2", local_text_payload("T"));
  ByteSet artist = id3v2_frame(3, "TPE1", local_text_payload("A"));

  // Padding (a frame id starting with a zero byte) ends the frames: no frame may follow it, and
  // megabytes of it are not walked.
  ByteSet padded = ByteBuilder().bytes(title).zeros(20).bytes(artist);
  auto [padded_found, padded_info] = read(id3v2_tag(3, padded));
  EXPECT_TRUE(padded_found);
  EXPECT_EQ(padded_info.title, "T");
  EXPECT_EQ(padded_info.artist, "");
  ByteSet padded2 = ByteBuilder()
                        .bytes(id3v2_frame(2, "TT2", local_text_payload("T")))
                        .zeros(12)
                        .bytes(id3v2_frame(2, "TP1", local_text_payload("A")));
  EXPECT_EQ(read(id3v2_tag(2, padded2)).second.title, "T");
  EXPECT_EQ(read(id3v2_tag(2, padded2)).second.artist, "");

  // A frame after the tag's end is audio, not tag.
  ByteSet beyond = ByteBuilder().bytes(id3v2_tag(3, title)).bytes(artist);
  auto [found, info] = read(beyond);
  EXPECT_TRUE(found);
  EXPECT_EQ(info.title, "T");
  EXPECT_EQ(info.artist, "");

  // A tag that claims more than the file has, and a payload that runs past the end.
  EXPECT_TRUE(read(id3v2_tag(3, title, 0, 100000)).first);
  // The frame header claims 1000 payload bytes, but only five exist. The title is taken from the
  // bytes that are there.
  ByteSet cut = ByteBuilder().text("TIT2").u32be(1000).u16be(0).u8(0).text("Song");
  EXPECT_EQ(read(id3v2_tag(3, cut, 0, 1010)).second.title, "Song");

  // Just "ID3": found, nothing changed.
  SongInfo before;
  before.title = "kept";
  auto [found3, info3] = read(to_bytes("ID3"), before);
  EXPECT_TRUE(found3);
  EXPECT_EQ(info3, before);
}

// Failure must leave the record exactly as it was; equality with `before` checks every member.
TEST_F(Id3v2, NoTagLeavesTheRecordUntouched) {
  SongInfo before;
  before.title = "kept";
  // The three byte sets are an empty file, a file too short for the magic, and a lowercase magic,
  // which is rejected.
  for (const ByteSet& bytes : {ByteSet{}, to_bytes("ID"), to_bytes("id3\x03\0\0\0\0\0\0")}) {
    auto [found, info] = read(bytes, before);
    EXPECT_FALSE(found);
    EXPECT_EQ(info, before);
  }
  SongInfo info = before;
  EXPECT_FALSE(read_id3v2_tag((dir_.path() / "missing.mp3").string(), info));
  // A directory path fails like a missing file and touches nothing.
  EXPECT_FALSE(read_id3v2_tag(dir_.path().string(), info));
  EXPECT_EQ(info, before);
}

// Flag 0x40 marks an extended header. Version 3 skips 4 + 6 = 10 bytes, because its size leaves
// out its own four bytes. Version 4 skips 6 in all: 4 size bytes, 1 count byte and 1 flag byte.
TEST_F(Id3v2, ExtendedHeaderIsSkipped) {
  ByteSet title3 = id3v2_frame(3, "TIT2", local_text_payload("T"));
  ByteSet title4 = id3v2_frame(4, "TIT2", local_text_payload("T"));
  // Version 3: size 6 without its own four bytes, then flags and padding size.
  ByteSet extended3 = ByteBuilder().u32be(6).zeros(6).bytes(title3);
  // Version 4: synchsafe size 6 with them, then the flag byte count and the flags.
  ByteSet extended4 = ByteBuilder().synchsafe32(6).u8(1).u8(0).bytes(title4);
  EXPECT_EQ(read(id3v2_tag(3, extended3, 0x40)).second.title, "T");
  EXPECT_EQ(read(id3v2_tag(4, extended4, 0x40)).second.title, "T");
}

TEST_F(Id3v2, ExtendedHeaderFlagWithoutAnExtendedHeader) {
  // The flag is set but the frames start right after the header: their id read as a size would
  // reach past the tag, so nothing is skipped.
  for (int major : {3, 4}) {
    ByteSet body = ByteBuilder()
                       .bytes(id3v2_frame(major, "TIT2", local_text_payload("T")))
                       .bytes(id3v2_frame(major, "TPE1", local_text_payload("A")));
    // The third id3v2_tag argument is the header flag byte; 0x40 sets only the extended-header
    // flag.
    auto info = read(id3v2_tag(major, body, 0x40)).second;
    EXPECT_EQ(info.title, "T") << major;
    EXPECT_EQ(info.artist, "A") << major;
  }
}

TEST_F(Id3v2, Version4FramesWithPlainSizes) {
  // Some taggers write version 4 tags with the plain 32-bit sizes of version 3. A frame of 128
  // bytes or more then reads as another size when taken as synchsafe, which lands inside it.
  const ByteSet image(300, 0xAB);
  // The APIC payload is 1+9+1+1+1+300 = 313 bytes. As a plain size that is 00 00 01 39; read as
  // synchsafe it is 128+57 = 185, which points into the image.
  ByteSet apic = ByteBuilder().u8(0).text("image/png").u8(0).u8(3).u8(0).bytes(image);
  ByteSet long_comment = ByteBuilder().u8(0).text("eng").u8(0).text(std::string(200, 'c'));
  ByteSet title = id3v2_frame(3, "TIT2", local_text_payload("T"));
  ByteSet artist = id3v2_frame(3, "TPE1", local_text_payload("A"));
  struct Case {
    const char* name;
    ByteSet body;
    const char* artist;
  };
  // The cases put the misread frame before a frame, before padding, at the tag's end, and behind a
  // second long frame. In each one the reader has to settle on the plain sizes.
  const Case cases[] = {
      {"a frame follows",
       ByteBuilder().bytes(title).bytes(id3v2_frame(3, "APIC", apic)).bytes(artist), "A"},
      {"padding follows",
       ByteBuilder().bytes(title).bytes(artist).bytes(id3v2_frame(3, "APIC", apic)).zeros(64), "A"},
      {"the tag ends", ByteBuilder().bytes(title).bytes(artist).bytes(id3v2_frame(3, "APIC", apic)),
       "A"},
      {"two in a row",
       ByteBuilder()
           .bytes(title)
           .bytes(id3v2_frame(3, "COMM", long_comment))
           .bytes(id3v2_frame(3, "APIC", apic))
           .bytes(artist),
       "A"},
  };
  for (const auto& c : cases) {
    SongInfo info = read(id3v2_tag(4, c.body)).second;
    EXPECT_EQ(info.title, "T") << c.name;
    EXPECT_EQ(info.artist, c.artist) << c.name;
    // An exact picture match shows the whole 300-byte image was taken, which only happens with the
    // plain size.
    EXPECT_EQ(info.picture, image) << c.name;
  }

  // Synchsafe sizes that are right stay right, even where the plain reading lands on padding
  // too: a 128-byte payload (synchsafe 00 00 01 00) read as 256.
  ByteSet synchsafe = ByteBuilder()
                          .bytes(id3v2_frame(4, "TXXX", ByteSet(128, 0)))
                          .bytes(id3v2_frame(4, "TIT2", local_text_payload("T")))
                          .zeros(300);
  // The title is found only if the synchsafe 128 is kept; the plain 256 would step past the TIT2
  // frame into the zeros.
  EXPECT_EQ(read(id3v2_tag(4, synchsafe)).second.title, "T");
}

TEST_F(Id3v2, UnsynchronisationIsUndone) {
  // Bytes that unsynchronisation changes: FF FE (a UTF-16 byte-order mark), FF D8 FF E0 (a JPEG's
  // start) and FF 00.
  const ByteSet image = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0xFF, 0x00, 0xFF};
  ByteSet utf16_title = ByteBuilder().u8(1).bytes({0xFF, 0xFE}).utf16le(u"Hi");
  // Version 2 pictures use a three-letter format in place of a zero-ended MIME type.
  auto apic = [&](int major) {
    return major == 2
               ? ByteBuilder().u8(0).text("JPG").u8(3).u8(0).bytes(image).build()
               : ByteBuilder().u8(0).text("image/jpeg").u8(0).u8(3).u8(0).bytes(image).build();
  };
  auto whole_tag = [&](int major) {
    bool v2 = major == 2;
    ByteSet body = ByteBuilder()
                       .bytes(id3v2_frame(major, v2 ? "TT2" : "TIT2", utf16_title))
                       .bytes(id3v2_frame(major, v2 ? "PIC" : "APIC", apic(major)))
                       .bytes(id3v2_frame(major, v2 ? "TP1" : "TPE1", local_text_payload("A")));
    // Header flag 0x80 with a body unsynchronised as a whole is the form versions 2 and 3 use.
    return id3v2_tag(major, unsynchronised(body), 0x80);
  };
  // Version 4 marks each frame (flag 02), its size counting the stored bytes; a data length
  // indicator (flag 01) puts the length before the payload.
  auto flagged = [](const char* id, const ByteSet& payload, bool length_indicator) {
    ByteBuilder stored;
    // The data length indicator holds the payload's length before unsynchronisation, as a
    // synchsafe value.
    if (length_indicator) stored.synchsafe32(static_cast<std::uint32_t>(payload.size()));
    stored.bytes(unsynchronised(payload));
    return id3v2_frame(4, id, stored, length_indicator ? 0x0003 : 0x0002);
  };
  ByteSet per_frame = id3v2_tag(4, ByteBuilder()
                                       .bytes(flagged("TIT2", utf16_title, false))
                                       .bytes(flagged("APIC", apic(4), true))
                                       .bytes(flagged("TPE1", local_text_payload("A"), true)));
  // Each of the three forms must give back the title, the artist and the picture's exact bytes.
  // That includes the FF 00 and trailing FF of the image.
  for (const auto& [name, tag] :
       {std::pair{"version 2", whole_tag(2)}, std::pair{"version 3", whole_tag(3)},
        std::pair{"version 4", per_frame}}) {
    SongInfo info = read(tag).second;
    EXPECT_EQ(info.title, "Hi") << name;
    EXPECT_EQ(info.artist, "A") << name;
    EXPECT_EQ(info.picture, image) << name;
  }

  // Version 4 frames without the flag are read as they stand, whatever the header says.
  ByteSet plain = id3v2_tag(4, id3v2_frame(4, "APIC", apic(4)), 0x80);
  // The header flag alone does not undo anything in a version 4 tag: the unflagged APIC frame
  // keeps its FF 00 bytes.
  EXPECT_EQ(read(plain).second.picture, image);
}

// TDRC fills the year only in version 4 tags without TYER. TYER takes the year in either order,
// and a version 3 tag ignores TDRC.
TEST_F(Id3v2, RecordingTimeIsTheYearOfVersion4Tags) {
  auto frame = [](int major, const char* id, const char* text) {
    return id3v2_frame(major, id, local_text_payload(text));
  };
  struct Case {
    const char* name;
    ByteSet tag;
    const char* year;
  };
  const Case cases[] = {
      {"version 4 without TYER", id3v2_tag(4, frame(4, "TDRC", "2006-03-01")), "2006-03-01"},
      {"TYER wins, after",
       id3v2_tag(4, ByteBuilder().bytes(frame(4, "TDRC", "2006")).bytes(frame(4, "TYER", "1999"))),
       "1999"},
      {"TYER wins, before",
       id3v2_tag(4, ByteBuilder().bytes(frame(4, "TYER", "1999")).bytes(frame(4, "TDRC", "2006"))),
       "1999"},
      {"version 3 has TYER only", id3v2_tag(3, frame(3, "TDRC", "2006")), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.tag).second.year, c.year) << c.name;
  }
}

// A picture payload runs: encoding, MIME type up to a zero (or three letters in version 2),
// picture type, description ended as that encoding ends text, then data. The image starts with 00
// 00, so any stray zero skipped or kept would break the exact match.
TEST_F(Id3v2, PicturesAreParsedByTheirFields) {
  const ByteSet image = {0x00, 0x00, 0xFF, 0xD8, 0x89, 0x50, 0x4E, 0x47};
  struct Case {
    const char* name;
    int major;
    ByteSet payload;
  };
  const Case cases[] = {
      {"jpeg", 3, ByteBuilder().u8(0).text("image/jpeg").u8(0).u8(3).u8(0).bytes(image)},
      {"png", 3, ByteBuilder().u8(0).text("image/png").u8(0).u8(3).u8(0).bytes(image)},
      {"jpg", 3, ByteBuilder().u8(0).text("image/jpg").u8(0).u8(3).u8(0).bytes(image)},
      {"no MIME type", 4, ByteBuilder().u8(0).u8(0).u8(3).u8(0).bytes(image)},
      {"local description", 3,
       ByteBuilder().u8(0).text("image/jpeg").u8(0).u8(3).text("Cover").u8(0).bytes(image)},
      {"UTF-8 description", 4,
       ByteBuilder().u8(3).text("image/png").u8(0).u8(3).text("封面").u8(0).bytes(image)},
      {"UTF-16 description", 3,
       ByteBuilder()
           .u8(1)
           .text("image/png")
           .u8(0)
           .u8(3)
           .bytes({0xFF, 0xFE})
           .utf16le(u"C")
           .u16le(0)
           .bytes(image)},
      {"version 2", 2, ByteBuilder().u8(0).text("JPG").u8(3).u8(0).bytes(image)},
      {"version 2 description", 2,
       ByteBuilder().u8(0).text("PNG").u8(3).text("Cover").u8(0).bytes(image)},
  };
  for (const auto& c : cases) {
    ByteSet tag =
        id3v2_tag(c.major, id3v2_frame(c.major, c.major == 2 ? "PIC" : "APIC", c.payload));
    EXPECT_EQ(read(tag).second.picture, image) << c.name;
  }
}

// When a frame repeats, the last one decides the member. A last picture that fails to parse leaves
// no picture at all, not the earlier one.
TEST_F(Id3v2, LaterFramesWin) {
  auto comment = [](const char* text) {
    return id3v2_frame(3, "COMM", ByteBuilder().u8(0).text("eng").u8(0).text(text));
  };
  auto picture = [](const ByteSet& payload) { return id3v2_frame(3, "APIC", payload); };
  ByteSet first = ByteBuilder().u8(0).text("image/png").u8(0).u8(3).u8(0).bytes({1, 2});
  ByteSet second = ByteBuilder().u8(0).text("image/png").u8(0).u8(3).u8(0).bytes({3, 4});
  ByteSet broken = ByteBuilder().u8(0).text("image/png");  // no MIME terminator

  auto info = read(id3v2_tag(3, ByteBuilder()
                                    .bytes(comment("one"))
                                    .bytes(comment("two"))
                                    .bytes(picture(first))
                                    .bytes(picture(second))))
                  .second;
  EXPECT_EQ(info.comment, "two");
  EXPECT_EQ(info.picture, (ByteSet{3, 4}));
  // The earlier valid picture is dropped, so `picture` ends up empty.
  EXPECT_TRUE(read(id3v2_tag(3, ByteBuilder().bytes(picture(first)).bytes(picture(broken))))
                  .second.picture.empty());
}

// Five fixtures cover the layouts read above: version 3 with UTF-16 text, version 4 with an
// extended header, version 2, a whole-tag unsynchronised version 3, and per-frame unsynchronised
// version 4.
TEST_F(Id3v2, DamagedTagsReadSafely) {
  // The UTF-16 description holds only a byte-order mark and a zero unit, then 40 zero bytes of
  // data.
  ByteSet apic =
      ByteBuilder().u8(1).text("image/png").u8(0).u8(3).bytes({0xFF, 0xFE}).u16le(0).zeros(40);
  ByteSet v3 =
      ByteBuilder()
          .bytes(id3v2_frame(3, "TIT2", ByteBuilder().u8(1).bytes({0xFF, 0xFE}).utf16le(u"Title")))
          .bytes(id3v2_frame(
              3, "COMM",
              ByteBuilder().u8(1).text("eng").u16le(0).bytes({0xFF, 0xFE}).utf16le(u"C")))
          .bytes(id3v2_frame(3, "APIC", apic))
          .zeros(20);
  ByteSet v4 = ByteBuilder()
                   .synchsafe32(6)
                   .u8(1)
                   .u8(0)
                   .bytes(id3v2_frame(4, "TIT2", ByteBuilder().u8(3).text("标题")))
                   .bytes(id3v2_frame(
                       4, "USLT", ByteBuilder().u8(2).text("eng").u16be(0x44).u16be(0).u16be(0x4E)))
                   .bytes(id3v2_frame(4, "APIC", apic));
  ByteSet v2 =
      ByteBuilder()
          .bytes(id3v2_frame(2, "TT2", local_text_payload("Title")))
          .bytes(id3v2_frame(2, "PIC", ByteBuilder().u8(0).text("PNG").u8(3).u8(0).zeros(30)));
  // Unsynchronised: the whole tag, and version 4 frames one by one with a data length indicator.
  ByteSet v4_frames =
      ByteBuilder()
          .bytes(id3v2_frame(4, "TIT2",
                             ByteBuilder().synchsafe32(13).bytes(unsynchronised(
                                 ByteBuilder().u8(1).bytes({0xFF, 0xFE}).utf16le(u"Title"))),
                             0x0003))
          .bytes(id3v2_frame(4, "APIC", unsynchronised(apic), 0x0002));
  for (const ByteSet& fixture : {id3v2_tag(3, v3), id3v2_tag(4, v4, 0x40), id3v2_tag(2, v2),
                                 id3v2_tag(3, unsynchronised(v3), 0x80), id3v2_tag(4, v4_frames)}) {
    // There are no expectations here. Each damaged variant is passed to all three entry points,
    // and the test passes when every call returns.
    for (const ByteSet& variant : test::damaged_variants(fixture)) {
      SongInfo info;
      read(variant, info);
      id3v2_tag_size(dir_.write("tag.mp3", variant));
      // The whole file is passed as a payload, so its header bytes are taken as encoding, language
      // and text.
      decode_id3v2_text(variant, true);
      decode_id3v2_text(variant);
    }
  }
}

}  // namespace
}  // namespace tavu
