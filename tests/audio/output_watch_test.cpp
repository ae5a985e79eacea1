// The output looks after itself: it rests once nothing plays and wakes when something does, it
// closes a device left resting for a while, and when the sound device goes away the clocked null
// output takes over until the device is back. Its deadlines follow a tick count the tests drive.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/runtime/clock.h"
#include "tests/audio/audio_session.h"
#include "tests/support/audio_tap.h"
#include "tests/support/holds_within.h"

namespace tavu {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool device_open() {
  return audio::pulled_device() != nullptr;
}

// The tick count of the tests below, and how often it was read.
std::atomic<std::uint32_t> g_ticks;
std::atomic<int> g_reads;

class OutputWatch : public test::AudioSession {
 protected:
  OutputWatch() : AudioSession(/*clocked=*/false) {
    g_ticks = 1'000'000;
    g_reads = 0;
  }

  StreamHandle open_tone(double seconds) {
    std::string path = test::make_tone_file(dir_, test::tone_kinds()[3], seconds);
    EXPECT_FALSE(path.empty());
    return BASS_StreamCreateFile(0, path, 0, 0, 0);
  }
  static double seconds(std::int64_t bytes) { return bytes / test::bytes_per_second(44100, 2); }

  // Moves the tick count on, then lets the output's watch look at it: its next two readings
  // (one full pass after the move), or the open device closed.
  void advance_ms(std::uint32_t milliseconds) {
    g_ticks += milliseconds;
    const int from = g_reads;
    const bool was_open = device_open();
    ASSERT_TRUE(test::holds_within(
        60, [&] { return g_reads >= from + 2 || (was_open && !device_open()); }));
  }

  // The tick count stands still unless the test moves it, from before the library starts.
  const ScopedSeam<std::uint32_t()> ticks_{clock_ticks_seam, [] {
                                             ++g_reads;
                                             return g_ticks.load();
                                           }};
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
  auto lost = Clock::now();
  // The null output plays on in real time.
  ASSERT_TRUE(test::holds_within(60, [] { return !device_open(); }));
  sleep_for_ms(600);
  test::expect_real_time_pace(seconds(BASS_ChannelGetPosition(stream) - before),
                              seconds_since(lost));

  // 3 s later by the tick count the device is opened again and mixes in place of the null output.
  advance_ms(2999);
  EXPECT_FALSE(device_open());
  g_ticks += 1;
  ASSERT_TRUE(test::holds_within(60, [] { return device_open(); }));
  EXPECT_TRUE(audio::pulled_device_running());
  std::int64_t back = BASS_ChannelGetPosition(stream);
  sleep_for_ms(150);
  EXPECT_EQ(BASS_ChannelGetPosition(stream), back);
  pull(4410);
  EXPECT_EQ(BASS_ChannelGetPosition(stream) - back, 4410 * 4);
}

}  // namespace
}  // namespace tavu
