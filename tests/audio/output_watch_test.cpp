// The output looks after itself: it rests once nothing plays and wakes when something does, it
// closes a device left resting for a while, and when the sound device goes away the clocked null
// output takes over until the device is back. Its deadlines and the null output's clock follow a
// tick count the tests drive.
#include <gtest/gtest.h>

#include "platform/runtime/clock.h"
#include "tests/audio/audio_session.h"
#include "tests/support/audio_tap.h"
#include "tests/support/holds_within.h"

namespace tavu {
namespace {

bool device_open() {
  return audio::pulled_device() != nullptr;
}

class OutputWatch : public test::AudioSession {
 protected:
  OutputWatch() : AudioSession(/*clocked=*/false) {}

  StreamHandle open_tone(double seconds) {
    std::string path = test::make_tone_file(dir_, test::tone_kinds()[3], seconds);
    EXPECT_FALSE(path.empty());
    return BASS_StreamCreateFile(0, path, 0, 0, 0);
  }

  // Moves the tick count on, then lets the output's watch look at it: its next two readings
  // (one full pass after the move), or the open device closed.
  void advance_ms(std::uint32_t milliseconds) {
    ticks_.advance(milliseconds);
    const int from = ticks_.reads();
    const bool was_open = device_open();
    ASSERT_TRUE(test::holds_within(
        60, [&] { return ticks_.reads() >= from + 2 || (was_open && !device_open()); }));
  }

  // From before the library starts.
  test::DrivenTicks ticks_;
};

TEST_F(OutputWatch, RestsOnceNothingPlaysWithoutBeingAskedAndWakesWhenSomethingPlays) {
  StreamHandle stream = open_tone(0.3);
  ASSERT_NE(stream, 0u);
  EXPECT_FALSE(audio::pulled_device_running());
  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  EXPECT_TRUE(audio::pulled_device_running());
  // Played to its end, and nobody asks for the position meanwhile.
  pull(22050);
  EXPECT_TRUE(test::holds_within(60, [] { return !audio::pulled_device_running(); }));

  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  EXPECT_TRUE(audio::pulled_device_running());
  ASSERT_EQ(BASS_ChannelPause(stream), 1);
  EXPECT_TRUE(test::holds_within(60, [] { return !audio::pulled_device_running(); }));
  ASSERT_EQ(BASS_ChannelPlay(stream, 0), 1);
  EXPECT_TRUE(audio::pulled_device_running());
}

TEST_F(OutputWatch, ADeviceLeftRestingIsClosedAndOpenedAgainWhenSomethingPlays) {
  StreamHandle stream = open_tone(10);
  ASSERT_NE(stream, 0u);
  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  pull(4410);
  ASSERT_EQ(BASS_ChannelPause(stream), 1);
  // A short pause keeps the device: resuming reuses it.
  advance_ms(300);
  ASSERT_TRUE(device_open());
  ASSERT_EQ(BASS_ChannelPlay(stream, 0), 1);
  EXPECT_TRUE(audio::pulled_device_running());
  ASSERT_EQ(BASS_ChannelPause(stream), 1);

  // Left resting 3 s, it is closed (a paused SDL device still feeds silence to the sound server).
  advance_ms(2999);
  ASSERT_TRUE(device_open());
  advance_ms(1);
  ASSERT_TRUE(test::holds_within(60, [] { return !device_open(); }));
  // Playing opens it again at once, and it mixes the stream from where it stood.
  const std::int64_t before = BASS_ChannelGetPosition(stream);
  ASSERT_EQ(BASS_ChannelPlay(stream, 0), 1);
  EXPECT_TRUE(audio::pulled_device_running());
  pull(4410);
  EXPECT_EQ(BASS_ChannelGetPosition(stream) - before, 4410 * 4);
}

// The rest is counted from the last pause, however long the device rested before: a play and a
// pause in quick succession, which the watch may not even see running, start it afresh.
TEST_F(OutputWatch, EachPauseRestsTheDeviceItsFullTime) {
  StreamHandle stream = open_tone(10);
  ASSERT_NE(stream, 0u);
  advance_ms(2000);  // resting since the library started
  ASSERT_TRUE(device_open());
  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  ASSERT_EQ(BASS_ChannelPause(stream), 1);
  advance_ms(2500);
  ASSERT_TRUE(device_open());
  advance_ms(500);
  EXPECT_TRUE(test::holds_within(60, [] { return !device_open(); }));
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
  // The null output plays on with the clock.
  ASSERT_TRUE(test::holds_within(60, [] { return !device_open(); }));
  test::expect_plays_on_ticks(ticks_, stream, before, 600);

  // 3 s later by the tick count the device is opened again and mixes in place of the null output.
  advance_ms(2399);
  EXPECT_FALSE(device_open());
  ticks_.advance(1);
  ASSERT_TRUE(test::holds_within(60, [] { return device_open(); }));
  // The watch lets the device run just after opening it.
  ASSERT_TRUE(test::holds_within(60, [] { return audio::pulled_device_running(); }));
  std::int64_t back = BASS_ChannelGetPosition(stream);
  sleep_for_ms(150);
  EXPECT_EQ(BASS_ChannelGetPosition(stream), back);
  pull(4410);
  EXPECT_EQ(BASS_ChannelGetPosition(stream) - back, 4410 * 4);
}

}  // namespace
}  // namespace tavu
