// Lengths in bytes of the decoded 16-bit PCM, for files made by the real encoders.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/audio/audio_session.h"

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

}  // namespace
}  // namespace tavu
