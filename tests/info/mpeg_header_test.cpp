#include "info/mpeg_header.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "info/reader_tables.h"
#include "platform/runtime/text.h"
#include "tests/support/byte_builder.h"
#include "tests/support/damage.h"
#include "tests/support/encoders.h"
#include "tests/support/id3_builders.h"
#include "tests/support/stream_members.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

using test::ByteBuilder;
using test::stream_members;
using test::StreamMembers;

// MPEG 1 Layer III, 128 kbps, 44100 Hz, no padding, joint stereo: frames of 417 bytes.
const ByteSet kMpeg1Layer3 = {0xFF, 0xFB, 0x90, 0x40};

// A tag of `total_size` bytes with its header, holding only padding.
ByteSet id3v2_tag(std::size_t total_size) {
  return test::id3v2_tag(3, ByteSet(total_size - 10, 0));
}

ByteSet id3v1_tag() {
  return test::id3v1_tag({});
}

// An information frame as an encoder writes it: name, then its two counts in the kind's order.
ByteSet information_frame(std::string_view name, std::uint32_t frames, std::uint32_t bytes) {
  ByteBuilder b;
  b.text(name);
  if (name == "VBRI") return b.zeros(6).u32be(bytes).u32be(frames);
  return b.u32be(0x0F).u32be(frames).u32be(bytes);
}

const StreamMembers kNoHeader = {" ", "", "0", "0", "00:00"};

class MpegHeader : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_reader_tables(); }

  SongInfo read(const ByteSet& bytes) {
    SongInfo info;
    EXPECT_TRUE(read_mpeg_header(dir_.write("song.mp3", bytes), info));
    return info;
  }

  test::TempDir dir_;
};

TEST(MpegBitText, BytesAndNumbers) {
  EXPECT_EQ(byte_to_bit_text(10), "00001010");
  EXPECT_EQ(byte_to_bit_text(255), "11111111");
  EXPECT_EQ(byte_to_bit_text(0x105), "00000101");  // only the low eight bits
  EXPECT_EQ(bit_text_to_number("0110"), 6);
  EXPECT_EQ(bit_text_to_number(""), 0);
  EXPECT_EQ(bit_text_to_number("11111111111"), 2047);
}

TEST(MpegFrameHeader, ValidityTest) {
  struct Case {
    std::array<std::uint8_t, 4> bytes;
    bool valid;
  } cases[] = {
      {{0xFF, 0xFB, 0x90, 0x40}, true},   // MPEG 1 Layer III
      {{0xFF, 0xFB, 0x90, 0x00}, true},   // the same, a false sync in junk looks no different
      {{0xFF, 0xE3, 0x88, 0xC0}, true},   // MPEG 2.5 Layer III 8000 Hz mono
      {{0xFE, 0xFB, 0x90, 0x00}, false},  // first byte not all ones
      {{0xFF, 0xDB, 0x90, 0x00}, false},  // top sync bits of byte 2
      {{0xFF, 0xEB, 0x90, 0x00}, false},  // reserved version
      {{0xFF, 0xF9, 0x90, 0x00}, false},  // reserved layer
      {{0xFF, 0xFB, 0xF0, 0x00}, false},  // bit-rate index 15
      {{0xFF, 0xFB, 0x00, 0x00}, false},  // free format
      {{0xFF, 0xFB, 0x9C, 0x00}, false},  // reserved sample rate
      {{0xFF, 0xFA, 0x90, 0x02}, false},  // reserved emphasis
      {{0xFF, 0xFB, 0x90, 0x03}, true},   // CCIT J.17 emphasis is fine
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_mpeg_frame_header(c.bytes), c.valid)
        << std::hex << int(c.bytes[1]) << " " << int(c.bytes[2]) << " " << int(c.bytes[3]);
  }
}

TEST_F(MpegHeader, ConstantBitRatePlayTimeOfALargeFileBetweenTags) {
  // 4,995,776 audio bytes between a 4,096-byte ID3v2 tag and an ID3v1 tag: 312.2 seconds.
  ByteSet head = ByteBuilder().bytes(id3v2_tag(4096)).bytes(kMpeg1Layer3);
  SongInfo info;
  info.format = "LAME 3.100";  // an ID3v2 encoder text gives way to the stream's format
  ASSERT_TRUE(read_mpeg_header(dir_.write_sparse("big.mp3", head, 5'000'000, id3v1_tag()), info));
  EXPECT_EQ(stream_members(info),
            (StreamMembers{"MPEG 1 Layer III", "立体声(Joint)", "128", "44100", "05:12"}));
}

TEST_F(MpegHeader, FilesBeyondFourGibibytes) {
  // 4,999,995,776 audio bytes at 128 kbps: 312,499.7 seconds.
  constexpr std::int64_t kSize = 5'000'000'000;
  ByteSet head = ByteBuilder().bytes(id3v2_tag(4096)).bytes(kMpeg1Layer3);
  SongInfo info;
  ASSERT_TRUE(read_mpeg_header(dir_.write_sparse("huge.mp3", head, kSize, id3v1_tag()), info));
  EXPECT_EQ(info.duration, "5208:19");
}

TEST_F(MpegHeader, InformationFramesGiveTheWholeStreamsValues) {
  // 10,000 frames in 2,400,000 bytes: 73.5 kbps rounds away from zero; 261.2 seconds. The frame
  // begins 36 bytes after the header, where a stereo MPEG 1 encoder puts it.
  for (const char* name : {"Xing", "Info", "VBRI"}) {
    SCOPED_TRACE(name);
    ByteSet head = ByteBuilder()
                       .bytes(id3v2_tag(4096))
                       .bytes(kMpeg1Layer3)
                       .zeros(32)
                       .bytes(information_frame(name, 10'000, 2'400'000));
    SongInfo info;
    ASSERT_TRUE(read_mpeg_header(dir_.write_sparse("big.mp3", head, 5'000'000, id3v1_tag()), info));
    EXPECT_EQ(stream_members(info),
              (StreamMembers{"MPEG 1 Layer III", "立体声(Joint)", "74", "44100", "04:21"}));
  }
}

TEST_F(MpegHeader, InformationFrameMustBeginInsideTheFirstFrame) {
  // The search covers names beginning 4 to frame length + 3 bytes after the header.
  struct Case {
    ByteSet header;
    int frame_length;
    std::string vbr_duration;  // 10,000 frames
  } cases[] = {
      {kMpeg1Layer3, 417, "04:21"},
      {{0xFF, 0xF7, 0x14, 0x00}, 32, "01:20"},   // MPEG 2 Layer I 32 kbps 24000 Hz
      {{0xFF, 0xFF, 0xEA, 0x00}, 676, "02:00"},  // MPEG 1 Layer I 448 kbps 32000 Hz padded
      {{0xFF, 0xF3, 0x80, 0x00}, 208, "04:21"},  // MPEG 2 Layer III 64 kbps 22050 Hz
  };
  for (const auto& c : cases) {
    for (int d : {4, c.frame_length + 3, c.frame_length + 4}) {
      SCOPED_TRACE(testing::Message() << "frame length " << c.frame_length << ", d " << d);
      bool inside = d <= c.frame_length + 3;
      SongInfo info = read(ByteBuilder()
                               .bytes(c.header)
                               .zeros(d - 4)
                               .bytes(information_frame("Xing", 10'000, 2'400'000))
                               .zeros(64));
      EXPECT_EQ(info.duration, inside ? c.vbr_duration : "00:00");
    }
  }
}

TEST_F(MpegHeader, InformationFrameWithoutFramesKeepsTheHeadersBitRate) {
  SongInfo info =
      read(ByteBuilder().bytes(kMpeg1Layer3).zeros(32).bytes(information_frame("Xing", 0, 5000)));
  EXPECT_EQ(stream_members(info),
            (StreamMembers{"MPEG 1 Layer III", "立体声(Joint)", "128", "44100", "00:00"}));
}

TEST_F(MpegHeader, SyncScanTestsAtMost2048Candidates) {
  for (int junk : {2047, 2048}) {
    SCOPED_TRACE(junk);
    SongInfo info = read(ByteBuilder()
                             .bytes(id3v2_tag(110))
                             .zeros(junk)
                             .bytes(kMpeg1Layer3)
                             .zeros(100'000));  // 6 seconds at 128 kbps
    if (junk == 2047) {
      EXPECT_EQ(stream_members(info),
                (StreamMembers{"MPEG 1 Layer III", "立体声(Joint)", "128", "44100", "00:06"}));
    } else {
      EXPECT_EQ(stream_members(info), kNoHeader);
    }
  }
}

TEST_F(MpegHeader, FirstHeaderWinsAndSingleChannelMpeg25) {
  // An MPEG 2.5 header sits in the junk ahead of the real frames: no second frame is looked at.
  SongInfo info = read(ByteBuilder()
                           .zeros(300)
                           .bytes({0xFF, 0xE3, 0x88, 0xC0})
                           .zeros(50)
                           .bytes(kMpeg1Layer3)
                           .zeros(80'000));
  EXPECT_EQ(stream_members(info),
            (StreamMembers{"MPEG 2.5 Layer III", "单声道", "64", "8000", "00:10"}));
}

TEST_F(MpegHeader, EdgesOfTheFile) {
  // The fourth byte lies past the end and counts as 0.
  EXPECT_EQ(stream_members(read({0xFF, 0xFB, 0x90})),
            (StreamMembers{"MPEG 1 Layer III", "立体声", "128", "44100", "00:00"}));
  // A header inside a trailing ID3v1 tag: the audio length is negative, which is no play time.
  SongInfo info = read(ByteBuilder().zeros(20).text("TAG").bytes(kMpeg1Layer3).zeros(121));
  EXPECT_EQ(info.duration, "00:00");
  // A file with nothing in it still gets the no-header members.
  EXPECT_EQ(stream_members(read({})), kNoHeader);
  // An ID3v2 tag that claims more than the file holds.
  ByteSet oversized_tag = test::id3v2_tag(3, {}, 0, 0x0FFFFFFF);
  EXPECT_EQ(stream_members(read(ByteBuilder().bytes(oversized_tag).bytes(kMpeg1Layer3))),
            kNoHeader);
}

TEST_F(MpegHeader, KeepsAnEarlierPlayTimeWhenNoHeaderIsFound) {
  SongInfo info;
  info.duration = "03:00";
  ASSERT_TRUE(read_mpeg_header(dir_.write("junk.mp3", ByteSet(5000, 0)), info));
  EXPECT_EQ(info.duration, "03:00");
  EXPECT_EQ(info.format, " ");
}

TEST_F(MpegHeader, MissingFileOrFolderChangesNothing) {
  SongInfo info;
  info.format = "kept";
  EXPECT_FALSE(read_mpeg_header((dir_.path() / "missing.mp3").string(), info));
  EXPECT_FALSE(read_mpeg_header(dir_.path().string(), info));
  EXPECT_EQ(info.format, "kept");
  EXPECT_TRUE(info.duration.empty());
}

TEST_F(MpegHeader, SurvivesDamagedFiles) {
  ByteSet original = ByteBuilder()
                         .bytes(id3v2_tag(64))
                         .bytes(kMpeg1Layer3)
                         .zeros(32)
                         .bytes(information_frame("Xing", 10'000, 2'400'000))
                         .zeros(500)
                         .bytes(id3v1_tag());
  int n = 0;
  for (const auto& variant : test::damaged_variants(original)) {
    // A fresh name each time: rewriting one file makes the file system flush it every time.
    std::string path = dir_.write("damaged" + std::to_string(n++) + ".mp3", variant);
    SongInfo info;
    EXPECT_TRUE(read_mpeg_header(path, info));
    EXPECT_FALSE(info.duration.empty());
  }
}

// Real encoders, through ffmpeg's LAME: a constant bit rate file (with an "Info" frame) and a
// variable bit rate one (with a "Xing" frame).
TEST_F(MpegHeader, RealEncoderFiles) {
  struct Case {
    const char* name;
    const char* arguments;
    int rate;
    int channels;
    const char* channel_text;
  } cases[] = {
      // The first frame is the muxer's "Info" frame, marked plain stereo.
      {"cbr.mp3", "-c:a libmp3lame -b:a 128k", 44100, 2, "立体声"},
      {"vbr.mp3", "-c:a libmp3lame -q:a 4", 22050, 1, "单声道"},
  };
  constexpr double kSeconds = 7.6;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = (dir_.path() / c.name).string();
    ASSERT_TRUE(test::make_tone(path, kSeconds, c.rate, c.channels, c.arguments));
    SongInfo info;
    ASSERT_TRUE(read_mpeg_header(path, info));
    EXPECT_EQ(info.format, c.rate == 44100 ? "MPEG 1 Layer III" : "MPEG 2 Layer III");
    EXPECT_EQ(info.sample_rate, std::to_string(c.rate));
    EXPECT_EQ(info.channels, c.channel_text);
    // The average over the whole file, within a tenth.
    double file_kbps = std::filesystem::file_size(path) * 8 / kSeconds / 1000;
    EXPECT_NEAR(value_to_integer(info.bit_rate), file_kbps, file_kbps / 10);
    if (c.rate == 44100) {
      EXPECT_EQ(info.bit_rate, "128");
    }
    int minutes = static_cast<int>(value_to_integer(info.duration.substr(0, 2)));
    int seconds = static_cast<int>(value_to_integer(info.duration.substr(3)));
    EXPECT_NEAR(minutes * 60 + seconds, kSeconds, 1.0);
  }
}

}  // namespace
}  // namespace tavu
