// The output looks after itself: it rests once nothing plays and wakes when something does, and
// when the sound device goes away the clocked null output takes over until the device is back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/runtime/clock.h"
#include "tests/audio/audio_session.h"
#include "tests/support/audio_tap.h"

namespace tavu {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether `condition` holds within `seconds`, looking every 10 ms.
bool within(double seconds, const std::function<bool()>& condition) {
  auto start = Clock::now();
  while (!condition()) {
    if (seconds_since(start) > seconds) return false;
    sleep_for_ms(10);
  }
  return true;
}

class OutputWatch : public test::AudioSession {
 protected:
  OutputWatch() : AudioSession(/*clocked=*/false) {}

  StreamHandle open_tone(double seconds) {
    std::string path = test::make_tone_file(dir_, test::tone_kinds()[3], seconds);
    EXPECT_FALSE(path.empty());
    return BASS_StreamCreateFile(0, path, 0, 0, 0);
  }
  static double seconds(std::int64_t bytes) { return bytes / test::bytes_per_second(44100, 2); }
};

TEST_F(OutputWatch, RestsOnceNothingPlaysWithoutBeingAskedAndWakesWhenSomethingPlays) {
  audio::PulledDevice* device = audio::pulled_device();
  StreamHandle stream = open_tone(0.3);
  ASSERT_NE(stream, 0u);
  EXPECT_FALSE(device->running());
  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  EXPECT_TRUE(device->running());
  // Played to its end, and nobody asks for the position meanwhile.
  pull(22050);
  EXPECT_TRUE(within(1, [&] { return !device->running(); }));

  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  EXPECT_TRUE(device->running());
  ASSERT_EQ(BASS_ChannelPause(stream), 1);
  EXPECT_TRUE(within(1, [&] { return !device->running(); }));
  ASSERT_EQ(BASS_ChannelPlay(stream, 0), 1);
  EXPECT_TRUE(device->running());
}

TEST_F(OutputWatch, ADeviceLeftRestingIsClosedAndOpenedAgainWhenSomethingPlays) {
  StreamHandle stream = open_tone(10);
  ASSERT_NE(stream, 0u);
  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  pull(4410);
  ASSERT_EQ(BASS_ChannelPause(stream), 1);
  auto paused = Clock::now();
  // A short pause keeps the device: resuming reuses it.
  sleep_for_ms(300);
  ASSERT_NE(audio::pulled_device(), nullptr);
  ASSERT_EQ(BASS_ChannelPlay(stream, 0), 1);
  EXPECT_TRUE(audio::pulled_device()->running());
  ASSERT_EQ(BASS_ChannelPause(stream), 1);
  paused = Clock::now();

  // Left resting, it is closed (a paused SDL device still feeds silence to the sound server).
  ASSERT_TRUE(within(6, [] { return audio::pulled_device() == nullptr; }));
  EXPECT_GT(seconds_since(paused), 2);
  // Playing opens it again at once, and it mixes the stream from where it stood.
  const std::int64_t before = BASS_ChannelGetPosition(stream);
  ASSERT_EQ(BASS_ChannelPlay(stream, 0), 1);
  ASSERT_NE(audio::pulled_device(), nullptr);
  EXPECT_TRUE(audio::pulled_device()->running());
  pull(4410);
  EXPECT_EQ(BASS_ChannelGetPosition(stream) - before, 4410 * 4);
}

TEST_F(OutputWatch, WhileTheDeviceIsGoneTheNullOutputKeepsThePaceAndTheDeviceIsTriedAgain) {
  StreamHandle stream = open_tone(10);
  ASSERT_NE(stream, 0u);
  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  pull(4410);
  // The device mixes only when pulled: the position holds still.
  std::int64_t before = BASS_ChannelGetPosition(stream);
  EXPECT_EQ(before, 4410 * 4);
  sleep_for_ms(150);
  ASSERT_EQ(BASS_ChannelGetPosition(stream), before);

  audio::pulled_device()->lose();
  auto lost = Clock::now();
  sleep_for_ms(600);
  EXPECT_NEAR(seconds(BASS_ChannelGetPosition(stream) - before), seconds_since(lost), 0.15);

  // A few seconds later the device is opened again and mixes in place of the null output.
  ASSERT_TRUE(within(6, [] { return audio::pulled_device() != nullptr; }));
  EXPECT_GT(seconds_since(lost), 2);
  EXPECT_TRUE(audio::pulled_device()->running());
  std::int64_t back = BASS_ChannelGetPosition(stream);
  sleep_for_ms(150);
  EXPECT_EQ(BASS_ChannelGetPosition(stream), back);
  pull(4410);
  EXPECT_EQ(BASS_ChannelGetPosition(stream) - back, 4410 * 4);
}

}  // namespace
}  // namespace tavu
