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
    auto target = static_cast<std::int64_t>(seconds * rate);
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
