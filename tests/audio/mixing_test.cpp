// What the null output mixes, pulled without its clock: seeks land on the sample asked for, the
// volume scales the samples and takes effect within 30 ms, other rates and layouts are converted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/audio/audio_session.h"

namespace tavu {
namespace {

class Mixing : public test::AudioSession {
 protected:
  Mixing() : AudioSession(/*clocked=*/false) {}

  // A lossless stereo tone at the output rate, so the mix carries its samples unchanged.
  void SetUp() override {
    AudioSession::SetUp();
    path_ = test::make_tone_file(dir_, test::tone_kinds()[3], 1.0);
    ASSERT_FALSE(path_.empty());
    int rate = 0;
    int channels = 0;
    decoded_ = test::decode_all(path_, &rate, &channels);
    ASSERT_EQ(rate, 44100);
    ASSERT_EQ(channels, 2);
  }

  StreamHandle play(int volume = 100, std::int64_t from_frame = 0) {
    StreamHandle stream = BASS_StreamCreateFile(0, path_, 0, 0, 0);
    EXPECT_NE(stream, 0u);
    EXPECT_EQ(BASS_ChannelSetAttributes(stream, 0, volume, 0), 1);
    EXPECT_EQ(BASS_ChannelSetPosition(stream, static_cast<std::uint64_t>(from_frame) * 4), 1);
    EXPECT_EQ(BASS_ChannelPlay(stream, 0), 1);
    return stream;
  }

  // The largest difference between `mixed` frames [first, last) and the tone from
  // `tone_frame` on, scaled by `gain`.
  double deviation(const std::vector<std::int16_t>& mixed, std::size_t first, std::size_t last,
                   std::size_t tone_frame, double gain) const {
    double worst = 0;
    for (std::size_t i = 2 * first; i < 2 * last; ++i) {
      worst = std::max(worst, std::abs(mixed[i] - gain * decoded_[2 * tone_frame + i]));
    }
    return worst;
  }

  std::string path_;
  std::vector<std::int16_t> decoded_;
};

TEST_F(Mixing, ASeekLandsOnTheSampleAsked) {
  for (std::int64_t frame : {0, 1, 12345, 30000, 44000}) {
    SCOPED_TRACE(frame);
    StreamHandle stream = play(100, frame);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), frame * 4);
    auto mixed = pull(100);
    EXPECT_LE(deviation(mixed, 0, 100, static_cast<std::size_t>(frame), 1.0), 1.0);
    BASS_StreamFree(stream);
  }
}

TEST_F(Mixing, VolumeScalesTheSamplesAndAChangeIsHeardWithin30Ms) {
  StreamHandle stream = play(100);
  auto mixed = pull(4410);
  EXPECT_LE(deviation(mixed, 0, 4410, 0, 1.0), 1.0);
  std::size_t played = 4410;
  for (int volume : {50, 20, 0, 100}) {
    SCOPED_TRACE(volume);
    ASSERT_EQ(BASS_ChannelSetAttributes(stream, 0, volume, 0), 1);
    mixed = pull(1323);  // 30 ms
    // Ramped in by the end of the 30 ms, and from then on at the new level.
    EXPECT_LE(deviation(mixed, 1000, 1323, played, volume / 100.0), 1.0);
    played += 1323;
  }
  // The balance lowers one side.
  ASSERT_EQ(BASS_ChannelSetAttributes(stream, 0, -1, -100), 1);
  mixed = pull(2000);
  for (std::size_t i = 1000; i < 2000; ++i) {
    EXPECT_EQ(mixed[2 * i + 1], 0);
    EXPECT_EQ(mixed[2 * i], decoded_[2 * (played + i)]);
  }
}

TEST_F(Mixing, StreamsPlayingTogetherAreAdded) {
  StreamHandle first = play(50);
  StreamHandle second = play(50);
  auto mixed = pull(4410);
  EXPECT_LE(deviation(mixed, 500, 4410, 0, 1.0), 1.0);
  // A paused stream drops out of the mix.
  ASSERT_EQ(BASS_ChannelPause(second), 1);
  mixed = pull(2000);
  EXPECT_LE(deviation(mixed, 0, 2000, 4410, 0.5), 1.0);
  BASS_StreamFree(first);
  BASS_StreamFree(second);
}

TEST_F(Mixing, OtherRatesAndLayoutsAreConvertedToTheOutput) {
  struct Case {
    int rate;
    int channels;
  };
  for (Case c : {Case{22050, 1}, Case{48000, 2}, Case{44100, 1}, Case{44100, 6}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    std::string path = test::make_tone_file(dir_, test::tone_kinds()[3], 1.0, c.rate, c.channels);
    ASSERT_FALSE(path.empty());
    StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
    ASSERT_NE(stream, 0u);
    ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
    auto mixed = pull(22050);  // half a second of output
    // The stream's own position moved by half a second of its own rate.
    double position_seconds =
        BASS_ChannelGetPosition(stream) / test::bytes_per_second(c.rate, c.channels);
    EXPECT_NEAR(position_seconds, 0.5, 0.01);
    // Both sides sound, equally, at a tone's level (ffmpeg's sine is at 1/8 of full scale).
    double left = 0;
    double right = 0;
    for (std::size_t i = 4410; i < 22050; ++i) {
      left = std::max(left, std::abs(static_cast<double>(mixed[2 * i])));
      right = std::max(right, std::abs(static_cast<double>(mixed[2 * i + 1])));
    }
    EXPECT_NEAR(left, right, 2);
    EXPECT_GT(left, 2000);
    BASS_StreamFree(stream);
  }
}

}  // namespace
}  // namespace tavu
