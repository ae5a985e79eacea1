// Files with a long region of zeros (a download that has not arrived, a file made and never
// written): opening, playing and freeing read a bounded part of them, not the gigabytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/audio/mp3_frame_header.h"
#include "platform/audio/read_guard.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/files.h"
#include "tests/audio/audio_session.h"
#include "tests/support/process_io.h"

namespace tavu {
namespace {

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::int64_t kFileBytes = 2048 * kMiB;
// Opening reads about a MiB at the most: a file that begins with a MiB of zeros is not even probed
// (FFmpeg's probing of that MiB and its search for streams past it cost tens of milliseconds), and
// the count at open stops after a MiB.
constexpr std::int64_t kMostReadByOpening = 3 * kMiB / 2;
// A stream's thread goes on reading, but one given back must not wait for the rest of the file.
constexpr std::int64_t kMostReadInAll = 256 * kMiB;

class ZeroRegion : public test::AudioSession {
 protected:
  ZeroRegion() : AudioSession(/*clocked=*/false) {}

  void SetUp() override {
    AudioSession::SetUp();
    if (test::bytes_read_by_process() < 0) GTEST_SKIP() << "no /proc/self/io";
  }

  // 6.5 s of constant-bit-rate MP3 without an info frame, about 100 KB: its length is counted.
  ByteSet mp3_sound() {
    std::string path = test::make_tone_file(dir_, test::tone_kinds()[1], 6.5);
    EXPECT_FALSE(path.empty());
    return file_load(path);
  }

  // A file of 100 GiB, sparse: the first 20 frames of mp3_sound, then one of its frames every
  // 15 MiB through the first GiB, then zeros.
  std::string strewn_frames_file() {
    constexpr std::int64_t kApart = 15 * kMiB;
    ByteSet sound = mp3_sound();
    std::vector<std::size_t> frames;  // where each frame starts
    for (std::size_t at = 0; at + 4 <= sound.size() && frames.size() < 21;) {
      auto header = audio::parse_mp3_frame_header(sound.data() + at, sound.size() - at);
      if (!header || header->frame_bytes <= 0) return "";
      frames.push_back(at);
      at += static_cast<std::size_t>(header->frame_bytes);
    }
    if (frames.size() < 21) return "";
    ByteSet head(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(frames[20]));
    ByteSet frame(sound.begin() + static_cast<std::ptrdiff_t>(frames[19]),
                  sound.begin() + static_cast<std::ptrdiff_t>(frames[20]));
    std::string path = dir_.write_sparse("strewn.mp3", head, 100 * 1024 * kMiB);
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    for (std::int64_t at = kApart; at < 1024 * kMiB; at += kApart) {
      file.seekp(at);
      file.write(reinterpret_cast<const char*>(frame.data()),
                 static_cast<std::streamsize>(frame.size()));
    }
    return file ? path : "";
  }

  // Waits, up to a minute, until the process has read `bytes` since `from`; whether it has.
  static bool wait_until_read(std::int64_t from, std::int64_t bytes) {
    for (int wait = 0; wait < 60000; ++wait) {
      if (test::bytes_read_by_process() - from >= bytes) return true;
      sleep_for_ms(1);
    }
    return false;
  }
};

TEST_F(ZeroRegion, OpeningAndFreeingReadABoundedPart) {
  struct Shape {
    const char* name;
    ByteSet head;  // then zeros up to kFileBytes
    bool opens;
  };
  const Shape shapes[] = {
      {"sound.mp3", mp3_sound(), true},
      {"zeros.mp3", {}, false},
      {"zeros.flac", {}, false},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    std::string path = dir_.write_sparse(shape.name, shape.head, kFileBytes);
    // The decoder alone, without a stream's thread reading on meanwhile, and on the session's
    // read clock, which stands still: bytes bound the opening, not the machine's speed.
    std::int64_t before = test::bytes_read_by_process();
    EXPECT_EQ(audio::Decoder::open(path) != nullptr, shape.opens);
    EXPECT_LT(test::bytes_read_by_process() - before, kMostReadByOpening);
    before = test::bytes_read_by_process();
    StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
    EXPECT_EQ(stream != 0, shape.opens);
    if (stream != 0) {
      EXPECT_EQ(BASS_ChannelStop(stream), 1);
      EXPECT_EQ(BASS_StreamFree(stream), 1);
    }
    EXPECT_LT(test::bytes_read_by_process() - before, kMostReadInAll);
  }
}

// The sound before the zeros plays and the song ends there: the length, once counted, is that of
// the sound alone, and the position stands at it.
TEST_F(ZeroRegion, ASongCutShortByZerosEndsWhereItsSoundEnds) {
  ByteSet sound = mp3_sound();
  std::string alone = dir_.write("alone.mp3", sound);
  int rate = 0;
  int channels = 0;
  auto decoded_alone = static_cast<std::int64_t>(test::decode_all(alone, &rate, &channels).size());
  std::string path = dir_.write_sparse("cut.mp3", sound, kFileBytes);
  std::int64_t before = test::bytes_read_by_process();
  StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
  ASSERT_NE(stream, 0u);
  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  std::int64_t position = 0;
  for (int block = 0; block < 2000 && position < BASS_ChannelGetLength(stream) - 1; ++block) {
    pull(4410);
    position = BASS_ChannelGetPosition(stream);
  }
  EXPECT_GE(position, BASS_ChannelGetLength(stream) - 1);
  // The count, on the stream's thread, ends at the zeros as decoding does.
  double tolerance = 0.05 * test::bytes_per_second(rate, channels);
  std::int64_t length = BASS_ChannelGetLength(stream);
  // A guard of a minute: the count reads through the zeros at the pace a busy machine allows.
  for (int wait = 0; wait < 6000 && std::abs(length - decoded_alone * 2) > tolerance; ++wait) {
    sleep_for_ms(10);
    length = BASS_ChannelGetLength(stream);
  }
  EXPECT_NEAR(length, decoded_alone * 2, tolerance);
  EXPECT_GE(BASS_ChannelGetPosition(stream), length - 1);
  EXPECT_EQ(BASS_StreamFree(stream), 1);
  EXPECT_LT(test::bytes_read_by_process() - before, kMostReadInAll);
}

// A file with one frame every 15 MiB passes the frames one at a time as sound, but not the file:
// the stream ends soon after its start, having read a bounded part of it. The length the player
// takes at play is not cut short of the sound: the player sees the end where the sound ends, and
// the time and the slider drawn from that length stand where the song stands.
TEST_F(ZeroRegion, FramesStrewnFarApartEndTheSongSoonAndTheLengthAtPlayHoldsItsSound) {
  constexpr std::int64_t kMostReadByStrewnFrames = 64 * kMiB;
  std::string path = strewn_frames_file();
  ASSERT_FALSE(path.empty());
  std::int64_t before = test::bytes_read_by_process();
  StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
  ASSERT_NE(stream, 0u);
  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  std::int64_t length_at_play = BASS_ChannelGetLength(stream);
  // As the player plays it: until the position reaches the length at play, less one.
  std::int64_t position = 0;
  for (int block = 0; block < 2000 && position < length_at_play - 1 &&
                      test::bytes_read_by_process() - before < kMostReadInAll;
       ++block) {
    pull(4410);
    position = BASS_ChannelGetPosition(stream);
  }
  EXPECT_GE(position, length_at_play - 1);
  std::vector<std::int16_t> after_the_end = pull(44100);
  EXPECT_TRUE(std::all_of(after_the_end.begin(), after_the_end.end(),
                          [](std::int16_t sample) { return sample == 0; }));
  // The count on the stream's thread ends where decoding did: at the frames of the start and a
  // strewn one or two.
  std::int64_t length = BASS_ChannelGetLength(stream);
  for (int wait = 0; wait < 6000 && length == length_at_play; ++wait) {  // a guard: a minute
    sleep_for_ms(10);
    length = BASS_ChannelGetLength(stream);
  }
  constexpr std::int64_t kFrameBytes = 1152 * 4;
  EXPECT_GE(length, 20 * kFrameBytes);
  EXPECT_LE(length, 23 * kFrameBytes);
  EXPECT_GE(BASS_ChannelGetPosition(stream), length);
  EXPECT_EQ(BASS_StreamFree(stream), 1);
  EXPECT_LT(test::bytes_read_by_process() - before, kMostReadByStrewnFrames);
}

// A seek far into the zeros reads on through them; stopping the decoder from another thread cuts
// it short.
TEST_F(ZeroRegion, StoppingTheDecoderCutsShortASeekThroughTheZeros) {
  std::string path = dir_.write_sparse("cut.mp3", mp3_sound(), kFileBytes);
  auto decoder = audio::Decoder::open(path);
  ASSERT_NE(decoder, nullptr);
  std::int64_t before = test::bytes_read_by_process();
  std::thread seeking([&] {
    decoder->seek(std::int64_t{3600} * decoder->rate());
    test::read_pcm16(*decoder, 4096);
  });
  constexpr std::int64_t kWellIntoTheZeros = 32 * kMiB;
  bool under_way = wait_until_read(before, kWellIntoTheZeros);
  decoder->stop();
  seeking.join();
  EXPECT_TRUE(under_way);
  EXPECT_LT(test::bytes_read_by_process() - before, kMostReadInAll);
}

}  // namespace
}  // namespace tavu
