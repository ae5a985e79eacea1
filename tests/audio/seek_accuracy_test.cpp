// After a seek the decoder gives what a straight decode from the beginning gives at the same
// place, sample for sample, in every format: no glitch from a decoder that starts cold, no landing
// early or late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/audio/audio_session.h"

namespace tavu {
namespace {

struct SeekCase {
  std::string name;
  int kind;           // index into tone_kinds(), or -1 for the Monkey's Audio fixture
  double seconds[3];  // where to seek
};

void PrintTo(const SeekCase& c, std::ostream* out) {
  *out << c.name;
}

class SeekAccuracy : public ::testing::TestWithParam<SeekCase> {
 protected:
  test::TempDir dir_;
};

// Seeks a fresh decoder of `path` to `target` and compares a quarter of a second from there with
// `straight`, the whole file decoded straight, sample for sample.
void expect_seek_matches(const std::string& path, const std::vector<std::int16_t>& straight,
                         int rate, int channels, std::int64_t target) {
  auto decoder = audio::Decoder::open(path);
  ASSERT_TRUE(decoder);
  decoder->seek(target);
  std::vector<std::int16_t> sought = test::read_pcm16(*decoder, rate / 4);
  std::size_t first = static_cast<std::size_t>(target * channels);
  ASSERT_EQ(sought.size(), std::min<std::size_t>(straight.size() - first, rate / 4 * channels));
  int worst = 0;
  std::size_t worst_at = 0;
  for (std::size_t i = 0; i < sought.size(); ++i) {
    int difference = std::abs(sought[i] - straight[first + i]);
    if (difference > worst) {
      worst = difference;
      worst_at = i / channels;
    }
  }
  EXPECT_LE(worst, 1) << "at " << worst_at << " frames after the seek";
}

TEST_P(SeekAccuracy, MatchesAStraightDecode) {
  const SeekCase& c = GetParam();
  // A 3 s sweep; the fixture is silent but for a tone from 9.8 s on, which the seeks straddle.
  std::string path = c.kind >= 0 ? test::make_sweep_file(dir_, test::tone_kinds()[c.kind], 3.0)
                                 : std::string(TAVU_FIXTURES) + "/tone.ape";
  ASSERT_FALSE(path.empty()) << "encoder missing";
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> straight = test::decode_all(path, &rate, &channels);
  ASSERT_FALSE(straight.empty());
  for (double seconds : c.seconds) {
    SCOPED_TRACE(seconds);
    expect_seek_matches(path, straight, rate, channels, static_cast<std::int64_t>(seconds * rate));
  }
}

// An MP3's encoder delay lies before its first sample, and the first packet has the decoder drop
// it. A seek to the start goes back to that packet: at MPEG-2 and 2.5 the delay is longer than a
// frame, and a seek that landed on the frame holding the first sample would start there cold.
TEST(SeekToTheStart, Mp3WithAnEncoderDelayMatchesAStraightDecodeAtEveryMpegVersion) {
  test::TempDir dir;
  test::ToneKind lame{"lame", "mp3", "lame --quiet -V 5 {in} {out}"};
  for (int rate : {44100, 22050, 8000}) {
    SCOPED_TRACE(rate);
    std::string path = test::make_tone_file(dir, lame, 1.0, rate, 1);
    ASSERT_FALSE(path.empty()) << "encoder missing";
    int decoded_rate = 0;
    int channels = 0;
    std::vector<std::int16_t> straight = test::decode_all(path, &decoded_rate, &channels);
    ASSERT_EQ(decoded_rate, rate);
    for (std::int64_t target : {0, rate / 100}) {
      SCOPED_TRACE(target);
      expect_seek_matches(path, straight, rate, channels, target);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, SeekAccuracy,
                         ::testing::Values(SeekCase{"Mp3WithInfoFrame", 0, {0.03, 1.0176, 2.5}},
                                           SeekCase{"Mp3CbrWithoutXing", 1, {0.03, 1.0176, 2.5}},
                                           SeekCase{"Mp3VbrWithoutXing", 2, {0.03, 1.0176, 2.5}},
                                           SeekCase{"Flac", 3, {0.03, 1.0176, 2.5}},
                                           SeekCase{"OggVorbis", 4, {0.03, 1.0176, 2.5}},
                                           SeekCase{"Wma", 5, {0.03, 1.0176, 2.5}},
                                           SeekCase{"MonkeysAudio", -1, {9.2, 9.75, 9.79}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tavu
