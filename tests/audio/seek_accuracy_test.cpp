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
  test::ToneKind kind;  // an empty encoder line: the Monkey's Audio fixture
  int rate;
  int channels;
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
  std::string path = !c.kind.encoder.empty()
                         ? test::make_sweep_file(dir_, c.kind, 3.0, c.rate, c.channels)
                         : std::string(TAVU_FIXTURES) + "/tone.ape";
  ASSERT_FALSE(path.empty()) << "encoder missing";
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> straight = test::decode_all(path, &rate, &channels);
  ASSERT_FALSE(straight.empty());
  // The encoder kept the rate and channels, so the case is the variant it is named after.
  ASSERT_EQ(rate, c.rate);
  ASSERT_EQ(channels, c.channels);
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

// Encoder lines by kind: {in} and {out} are filled in.
test::ToneKind lame(const std::string& options) {
  return {"lame " + options, "mp3", "lame --quiet " + options + " {in} {out}"};
}
test::ToneKind ffmpeg(const std::string& extension, const std::string& codec) {
  return {"ffmpeg " + codec, extension, "ffmpeg -nostdin -v error -i {in} " + codec + " {out}"};
}
const test::ToneKind kFlac{"flac", "flac", "flac --silent -o {out} {in}"};
const test::ToneKind kOgg{"oggenc", "ogg", "oggenc --quiet -o {out} {in}"};
const test::ToneKind kApeFixture{"fixture", "ape", ""};

constexpr double kSweepSeeks[3] = {0.03, 1.0176, 2.5};

SeekCase sweep(const std::string& name, const test::ToneKind& kind, int rate, int channels) {
  return {name, kind, rate, channels, {kSweepSeeks[0], kSweepSeeks[1], kSweepSeeks[2]}};
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, SeekAccuracy,
    ::testing::Values(sweep("Mp3WithInfoFrame", test::tone_kinds()[0], 44100, 2),
                      sweep("Mp3CbrWithoutXing", test::tone_kinds()[1], 44100, 2),
                      sweep("Mp3VbrWithoutXing", test::tone_kinds()[2], 44100, 2),
                      sweep("Flac", test::tone_kinds()[3], 44100, 2),
                      sweep("OggVorbis", test::tone_kinds()[4], 44100, 2),
                      sweep("Wma", test::tone_kinds()[5], 44100, 2),
                      SeekCase{"MonkeysAudio", kApeFixture, 8000, 2, {9.2, 9.75, 9.79}}),
    [](const auto& info) { return info.param.name; });

// MPEG-1 frames hold 1152 samples, MPEG-2 and 2.5 frames 576; LAME writes a Xing frame (VBR) or an
// Info frame (CBR) unless told not to (-t); low rates mean low bit rates and a deep bit reservoir.
INSTANTIATE_TEST_SUITE_P(
    Mp3Variants, SeekAccuracy,
    ::testing::Values(sweep("Mpeg1VbrXingMono48000", lame("-V 5"), 48000, 1),
                      sweep("Mpeg1CbrStereo32000", lame("-t -b 128"), 32000, 2),
                      sweep("Mpeg1CbrInfoMono32000", lame("-b 64"), 32000, 1),
                      sweep("Mpeg2VbrXingMono22050", lame("-V 5"), 22050, 1),
                      sweep("Mpeg2VbrStereo24000", lame("-t -V 5"), 24000, 2),
                      sweep("Mpeg2CbrInfoMono16000", lame("-b 32"), 16000, 1),
                      sweep("Mpeg2CbrStereo22050", lame("-t -b 64"), 22050, 2),
                      sweep("Mpeg2Cbr8kbpsMono22050", lame("-t -b 8 --resample 22.05"), 22050, 1),
                      sweep("Mpeg2Vbr8kbpsStereo24000", lame("-V 9 -B 8 --resample 24"), 24000, 2),
                      sweep("Mpeg2FfmpegInfoMono22050", ffmpeg("mp3", "-c:a libmp3lame -b:a 32k"),
                            22050, 1),
                      sweep("Mpeg25VbrXingMono8000", lame("-V 5"), 8000, 1),
                      sweep("Mpeg25VbrStereo11025", lame("-t -V 5"), 11025, 2),
                      sweep("Mpeg25CbrInfoStereo12000", lame("-b 32"), 12000, 2),
                      sweep("Mpeg25CbrMono8000", lame("-t -b 16"), 8000, 1)),
    [](const auto& info) { return info.param.name; });

// At 22,050 Hz mono the whole Ogg sweep fits in one page: every seek lands on the first page.
INSTANTIATE_TEST_SUITE_P(
    OtherRates, SeekAccuracy,
    ::testing::Values(sweep("FlacMono22050", kFlac, 22050, 1),
                      sweep("FlacStereo48000", kFlac, 48000, 2),
                      sweep("OggVorbisMono22050", kOgg, 22050, 1),
                      sweep("OggVorbisStereo48000", kOgg, 48000, 2),
                      sweep("WmaMono22050", ffmpeg("wma", "-c:a wmav2 -b:a 64k"), 22050, 1),
                      sweep("WmaStereo48000", ffmpeg("wma", "-c:a wmav2 -b:a 128k"), 48000, 2),
                      sweep("Wma1Stereo22050", ffmpeg("wma", "-c:a wmav1 -b:a 64k"), 22050, 2)),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tavu
