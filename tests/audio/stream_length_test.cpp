// Lengths in bytes of the decoded 16-bit PCM, for files made by the real encoders, and where the
// position stands at the end when a length had to be estimated or was damaged.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>

#include "platform/audio/read_guard.h"
#include "platform/audio/stream.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/files.h"
#include "tests/audio/audio_session.h"
#include "tests/support/encoders.h"
#include "tests/support/held_gate.h"

namespace tavu {
namespace {

class StreamLength : public test::AudioSession {};

// The length must be within 50 ms of what the file really decodes to, also where the container
// only estimates it (MP3 without a Xing frame, above all at a variable bit rate).
void expect_length_matches_decoding(const std::string& path, double nominal_seconds) {
  int rate = 0;
  int channels = 0;
  auto decoded = test::decode_all(path, &rate, &channels);
  ASSERT_FALSE(decoded.empty());
  StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
  ASSERT_NE(stream, 0u);
  std::int64_t length = BASS_ChannelGetLength(stream);
  EXPECT_EQ(length % (2 * channels), 0);
  double length_seconds = length / test::bytes_per_second(rate, channels);
  double decoded_seconds = static_cast<double>(decoded.size() / channels) / rate;
  EXPECT_NEAR(length_seconds, decoded_seconds, 0.05);
  // Encoders add at most a few frames of delay and padding.
  if (nominal_seconds > 0) {
    EXPECT_NEAR(length_seconds, nominal_seconds, 0.1);
  }
  EXPECT_EQ(BASS_StreamFree(stream), 1);
}

TEST_F(StreamLength, MatchesTheDecodedLengthInEveryFormatRateAndLayout) {
  struct Shape {
    int rate;
    int channels;
  };
  for (const auto& kind : test::tone_kinds()) {
    for (Shape shape : {Shape{44100, 2}, Shape{22050, 1}}) {
      SCOPED_TRACE(kind.name + " at " + std::to_string(shape.rate) + " Hz, " +
                   std::to_string(shape.channels) + " channels");
      std::string path = test::make_tone_file(dir_, kind, 1.5, shape.rate, shape.channels);
      ASSERT_FALSE(path.empty()) << "encoder missing";
      expect_length_matches_decoding(path, 1.5);
    }
  }
}

// Monkey's Audio has no encoder among the test tools: committed fixtures, when there are any.
TEST_F(StreamLength, MonkeysAudioFixturesMatchTheirDecodedLength) {
  std::vector<std::string> fixtures;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(TAVU_FIXTURES, error)) {
    if (entry.path().extension() == ".ape") fixtures.push_back(entry.path().string());
  }
  if (fixtures.empty()) GTEST_SKIP() << "no .ape fixture in " << TAVU_FIXTURES;
  for (const auto& path : fixtures) {
    SCOPED_TRACE(path);
    expect_length_matches_decoding(path, 0);
  }
}

// LAME's info frame gives the delay and padding it added, at every MPEG version: the file decodes
// to exactly the samples encoded, and its length says so from the start.
TEST_F(StreamLength, Mp3InfoFramesGiveTheExactLengthAtEveryMpegVersion) {
  struct Case {
    int rate;
    int channels;
    double seconds;
    std::string options;
  };
  const Case cases[] = {
      {44100, 2, 1.5, "-V 2"}, {48000, 2, 1.2, "-b 192"}, {32000, 1, 2.0, "-V 2"},   // MPEG-1
      {22050, 1, 1.5, "-V 5"}, {24000, 2, 1.5, "-b 64"},                             // MPEG-2
      {11025, 1, 1.5, "-V 7"}, {8000, 1, 1.5, "-V 9"},    {12000, 2, 1.5, "-b 64"},  // MPEG-2.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, lame " + c.options);
    test::ToneKind kind{"lame", "mp3", "lame --quiet " + c.options + " {in} {out}"};
    std::string path = test::make_tone_file(dir_, kind, c.seconds, c.rate, c.channels);
    ASSERT_FALSE(path.empty());
    int rate = 0;
    int channels = 0;
    auto decoded = test::decode_all(path, &rate, &channels);
    ASSERT_EQ(rate, c.rate);
    EXPECT_EQ(static_cast<long>(decoded.size()) / channels, std::lround(c.rate * c.seconds));
    StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(BASS_ChannelGetLength(stream), static_cast<std::int64_t>(decoded.size()) * 2);
    EXPECT_EQ(BASS_StreamFree(stream), 1);
  }
}

// Counting a length at open stops at its deadline, also for a short file, and the count then goes
// on to the same length: here on a clock that leaps a minute at every reading, against one held
// still (a slow machine's real clock may pass the deadline too).
TEST_F(StreamLength, TheCountAtOpenEndsAtItsDeadlineAndGoesOnLater) {
  std::string path = test::make_tone_file(dir_, test::tone_kinds()[2], 10);
  ASSERT_FALSE(path.empty());
  auto counted_at_once = audio::Decoder::open(path);  // on the session's still clock
  ASSERT_NE(counted_at_once, nullptr);
  ASSERT_TRUE(counted_at_once->length_final());
  std::unique_ptr<audio::Decoder> decoder;
  {
    const ScopedSeam leaping(audio::read_clock_seam, [] {
      static std::atomic<int> minutes{0};
      return audio::ReadClock::time_point{} + std::chrono::minutes(++minutes);
    });
    decoder = audio::Decoder::open(path);
  }
  ASSERT_NE(decoder, nullptr);
  EXPECT_FALSE(decoder->length_final());
  // Cut short, it still tells a length: none would be a song already at its end.
  EXPECT_GT(decoder->length_frames(), 0);
  for (int step = 0; step < 100 && !decoder->count_length(200); ++step) {
  }
  EXPECT_EQ(decoder->length_frames(), counted_at_once->length_frames());
}

// A 120 s MP3 at 128 kbit/s without an info frame whose bytes at 300 KiB are 256 KiB of zeros (a
// hole in a download), which take 16.4 s of its sound: decoding plays on through the hole, so the
// length at open, which the player takes at play, is that of the sound on both sides of it, as
// the count tells once it has counted every packet, and as decoding gives.
TEST_F(StreamLength, AHoleThatDecodingPlaysThroughDoesNotCutTheLengthAtOpenShort) {
  constexpr std::size_t kKiB = 1024;
  std::string tone = test::make_tone_file(dir_, test::tone_kinds()[1], 120);
  ASSERT_FALSE(tone.empty());
  ByteSet bytes = file_load(tone);
  ASSERT_GT(bytes.size(), 556 * kKiB);
  std::fill_n(bytes.begin() + 300 * kKiB, 256 * kKiB, 0);
  std::string path = dir_.write("hole.mp3", bytes);
  int rate = 0;
  int channels = 0;
  auto decoded = test::decode_all(path, &rate, &channels);
  ASSERT_EQ(rate, 44100);
  double played = static_cast<double>(decoded.size() / channels) / rate;
  EXPECT_NEAR(played, 120 - 256.0 * kKiB / 16000, 0.5);
  auto decoder = audio::Decoder::open(path);
  ASSERT_NE(decoder, nullptr);
  double at_open = static_cast<double>(decoder->length_frames()) / rate;
  for (int step = 0; step < 1000 && !decoder->count_length(200); ++step) {
  }
  ASSERT_TRUE(decoder->length_final());
  double counted = static_cast<double>(decoder->length_frames()) / rate;
  EXPECT_NEAR(counted, played, 0.05);
  // At open, the packets counted so far and the rest of the file at their rate.
  EXPECT_NEAR(at_open, counted, 0.05);
}

// Played through on the null output pulled by the test, as fast as the decoders go.
class StreamEnd : public test::AudioSession {
 protected:
  StreamEnd() : AudioSession(/*clocked=*/false) {}

  // Plays the stream from where it stands to its end, as the player does holding the length
  // `length`: until the end the position stays below length - 1, so the player does not see the end
  // early, and once there the position holds. The position at the end.
  std::int64_t play_to_end(StreamHandle stream, std::int64_t length) {
    EXPECT_EQ(BASS_ChannelPlay(stream, 0), 1);
    std::int64_t position = 0;
    for (int block = 0; block < 10000 && position < length - 1; ++block) {
      pull(4410);
      std::int64_t now = BASS_ChannelGetPosition(stream);
      EXPECT_GE(now, position);
      position = now;
    }
    pull(4410);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), position);
    return position;
  }

  // The bytes of 16-bit PCM the file decodes to.
  static std::int64_t decoded_bytes(const std::string& path) {
    int rate = 0;
    int channels = 0;
    return static_cast<std::int64_t>(test::decode_all(path, &rate, &channels).size()) * 2;
  }
};

// Opening takes an MP3's length from its info frame and does not read the file through: a file cut
// short (a download that broke off) keeps the length its info frame tells, and its end still
// reaches it.
TEST_F(StreamEnd, AnMp3InfoFrameTellsTheLengthOfAFileCutShort) {
  std::string whole = test::make_tone_file(dir_, test::tone_kinds()[0], 1.5);
  ASSERT_FALSE(whole.empty());
  ByteSet bytes = file_load(whole);
  bytes.resize(bytes.size() / 2);
  std::string cut = dir_.write("cut.mp3", bytes);
  StreamHandle stream = BASS_StreamCreateFile(0, cut, 0, 0, 0);
  ASSERT_NE(stream, 0u);
  std::int64_t length = BASS_ChannelGetLength(stream);
  EXPECT_EQ(length, 66150 * 4);  // 1.5 s of 44.1 kHz stereo
  std::int64_t decoded = decoded_bytes(cut);
  EXPECT_LT(decoded, length / 2 + 44100);
  std::int64_t end = play_to_end(stream, length);
  EXPECT_GE(end, length);
  EXPECT_GE(end, decoded);
}

// A long MP3 without an info frame has its packets counted on the stream's own thread: opening
// gives an estimate, here short of the truth (a loud start at a high bit rate, then silence), and
// the count soon gives the exact length. A player that still holds the estimate sees the end only
// at the real end, and there the position is at least both lengths.
TEST_F(StreamEnd, ALongMp3WithoutInfoFrameIsCountedWhileItPlays) {
  std::string wav = (dir_.path() / "burst.wav").string();
  std::string path = (dir_.path() / "burst.mp3").string();
  ASSERT_TRUE(test::run_quietly(
      "ffmpeg -nostdin -y -v error -f lavfi -i "
      "anoisesrc=duration=10:amplitude=0.5:sample_rate=44100"
      " -f lavfi -t 30 -i anullsrc=sample_rate=44100 -filter_complex '[0][1]concat=n=2:v=0:a=1'"
      " -ac 2 " +
      test::shell_quote(wav) + " && lame --quiet -t -V 2 " + test::shell_quote(wav) + " " +
      test::shell_quote(path)));
  std::int64_t decoded = decoded_bytes(path);
  // The count on the stream's thread waits until the test has the length given at open.
  static test::HeldGate count_gate;
  count_gate.rearm();
  const ScopedSeam hold_count(audio::length_count_gate_seam, [] { count_gate.pass(); });
  StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
  ASSERT_NE(stream, 0u);
  std::int64_t estimate = BASS_ChannelGetLength(stream);
  count_gate.hold(false);
  EXPECT_LT(estimate, decoded - 44100 * 4);
  std::int64_t end = play_to_end(stream, estimate);
  EXPECT_GE(end, decoded);
  // The count is over soon after the decoder has nothing left to do.
  std::int64_t length = BASS_ChannelGetLength(stream);
  for (int wait = 0; wait < 6000 && length != decoded; ++wait) {  // a guard: a minute
    sleep_for_ms(10);
    length = BASS_ChannelGetLength(stream);
  }
  EXPECT_EQ(length, decoded);
  EXPECT_GE(BASS_ChannelGetPosition(stream), length);
}

// The Ogg page checksum: CRC-32 with the polynomial 0x04C11DB7, not reflected, starting at 0.
std::uint32_t ogg_page_crc(const std::uint8_t* page, std::size_t size) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= std::uint32_t{page[i]} << 24;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80000000u) != 0 ? crc << 1 ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// `ogg` with the granule position of its last page set to `granule`, the page's checksum made anew.
ByteSet with_last_granule(ByteSet ogg, std::uint64_t granule) {
  std::size_t page = 0;
  for (std::size_t at = 0; at + 27 <= ogg.size(); ++at) {
    if (ogg[at] == 'O' && ogg[at + 1] == 'g' && ogg[at + 2] == 'g' && ogg[at + 3] == 'S') page = at;
  }
  std::size_t segments = ogg[page + 26];
  std::size_t size = 27 + segments;
  for (std::size_t i = 0; i < segments; ++i) size += ogg[page + 27 + i];
  for (int i = 0; i < 8; ++i) ogg[page + 6 + i] = static_cast<std::uint8_t>(granule >> (8 * i));
  std::fill_n(ogg.begin() + static_cast<std::ptrdiff_t>(page) + 22, 4, 0);
  std::uint32_t crc = ogg_page_crc(ogg.data() + page, std::min(size, ogg.size() - page));
  for (int i = 0; i < 4; ++i) ogg[page + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  return ogg;
}

// An Ogg file whose last page claims more samples than the file could hold: the claim is not taken,
// the packets are counted instead, and lengths and positions stay whole numbers in order.
TEST_F(StreamEnd, LengthsBeyondWhatTheFileCanHoldAreNotTaken) {
  std::string tone = test::make_tone_file(dir_, test::tone_kinds()[4], 1.5);
  ASSERT_FALSE(tone.empty());
  ByteSet ogg = file_load(tone);
  for (std::uint64_t granule :
       {std::uint64_t{1} << 40, std::uint64_t{1} << 62, std::uint64_t{INT64_MAX}}) {
    SCOPED_TRACE(granule);
    std::string path = dir_.write("huge.ogg", with_last_granule(ogg, granule));
    std::int64_t decoded = decoded_bytes(path);
    StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
    ASSERT_NE(stream, 0u);
    std::int64_t length = BASS_ChannelGetLength(stream);
    EXPECT_NEAR(length, decoded, 0.05 * test::bytes_per_second(44100, 2));
    EXPECT_EQ(BASS_ChannelSetPosition(stream, static_cast<std::uint64_t>(length) + 4), 0);
    EXPECT_EQ(BASS_ChannelSetPosition(stream, static_cast<std::uint64_t>(length / 2)), 1);
    EXPECT_GE(play_to_end(stream, length), length);
    EXPECT_EQ(BASS_StreamFree(stream), 1);
  }
}

}  // namespace
}  // namespace tavu
