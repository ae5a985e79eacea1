// Transport on the clocked null output: progress with the clock, pause, stop, end of stream, and
// the calls on handles that are not there.
#include <gtest/gtest.h>

#include "platform/runtime/clock.h"
#include "tests/audio/audio_session.h"
#include "tests/support/holds_within.h"

namespace tavu {
namespace {

class Playback : public test::AudioSession {
 protected:
  // A stereo 44.1 kHz FLAC tone: 176400 bytes per second.
  StreamHandle open_tone(double seconds, const test::ToneKind& kind = test::tone_kinds()[3]) {
    std::string path = test::make_tone_file(dir_, kind, seconds);
    EXPECT_FALSE(path.empty());
    return BASS_StreamCreateFile(0, path, 0, 0, 0);
  }
};

// The null output's clock is the tick count, which the test moves.
class PlaybackOnTicks : public Playback {
 protected:
  test::DrivenTicks ticks_;
};

TEST_F(PlaybackOnTicks, PositionFollowsTheClockAndHoldsWhilePausedOrStopped) {
  StreamHandle stream = open_tone(3);
  ASSERT_NE(stream, 0u);
  EXPECT_EQ(BASS_ChannelGetPosition(stream), 0);
  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  test::expect_plays_on_ticks(ticks_, stream, 0, 500);

  ASSERT_EQ(BASS_ChannelPause(stream), 1);
  std::int64_t paused = BASS_ChannelGetPosition(stream);
  ticks_.advance(100);
  sleep_for_ms(200);
  EXPECT_EQ(BASS_ChannelGetPosition(stream), paused);

  // Going on without restart continues from the paused place.
  ASSERT_EQ(BASS_ChannelPlay(stream, 0), 1);
  test::expect_plays_on_ticks(ticks_, stream, paused, 300);

  ASSERT_EQ(BASS_ChannelStop(stream), 1);
  std::int64_t stopped = BASS_ChannelGetPosition(stream);
  ticks_.advance(100);
  sleep_for_ms(150);
  EXPECT_EQ(BASS_ChannelGetPosition(stream), stopped);

  // Restart plays from the beginning.
  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  EXPECT_EQ(BASS_ChannelGetPosition(stream), 0);
  test::expect_plays_on_ticks(ticks_, stream, 0, 100);
}

TEST_F(PlaybackOnTicks, TheEndGivesAtLeastLengthMinusOneAndStaysThere) {
  for (const auto& kind : test::tone_kinds()) {
    SCOPED_TRACE(kind.name);
    StreamHandle stream = open_tone(1, kind);
    ASSERT_NE(stream, 0u);
    std::int64_t length = BASS_ChannelGetLength(stream);
    // Start close to the end: 0.25 s before it, on a whole frame.
    const std::int64_t start = length - 44100 - (length % 4);
    ASSERT_EQ(BASS_ChannelSetPosition(stream, start), 1);
    ASSERT_EQ(BASS_ChannelPlay(stream, 0), 1);
    EXPECT_LT(BASS_ChannelGetPosition(stream), length - 1);
    // It plays there with the clock, it does not jump.
    test::expect_plays_on_ticks(ticks_, stream, start, 200);
    ticks_.advance(100);
    EXPECT_TRUE(
        test::holds_within(60, [&] { return BASS_ChannelGetPosition(stream) >= length - 1; }));
    ticks_.advance(100);
    sleep_for_ms(100);
    EXPECT_GE(BASS_ChannelGetPosition(stream), length - 1);
    // Played again from the beginning, it is no longer at its end.
    ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
    EXPECT_LT(BASS_ChannelGetPosition(stream), length - 1);
    EXPECT_EQ(BASS_StreamFree(stream), 1);
  }
}

TEST_F(Playback, SetPositionMovesToAWholeFrameWithinTheLength) {
  StreamHandle stream = open_tone(1);
  ASSERT_NE(stream, 0u);
  std::int64_t length = BASS_ChannelGetLength(stream);
  EXPECT_EQ(BASS_ChannelSetPosition(stream, 100003), 1);
  EXPECT_EQ(BASS_ChannelGetPosition(stream), 100000);
  // Beyond the length: refused, the position stays.
  EXPECT_EQ(BASS_ChannelSetPosition(stream, length + 4), 0);
  EXPECT_EQ(BASS_ChannelSetPosition(stream, 0xFFFFFFFFu), 0);
  EXPECT_EQ(BASS_ChannelGetPosition(stream), 100000);
  // The player's seek to 100 percent asks for length - 1.
  EXPECT_EQ(BASS_ChannelSetPosition(stream, length - 1), 1);
}

TEST_F(Playback, HandleZeroAndUnknownHandlesDoNothing) {
  StreamHandle stream = open_tone(1);
  ASSERT_NE(stream, 0u);
  ASSERT_EQ(BASS_StreamFree(stream), 1);
  for (StreamHandle handle : {StreamHandle{0}, stream, StreamHandle{0xDEADBEEF}}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(BASS_ChannelPlay(handle, 1), 0);
    EXPECT_EQ(BASS_ChannelPause(handle), 0);
    EXPECT_EQ(BASS_ChannelStop(handle), 0);
    EXPECT_EQ(BASS_ChannelGetPosition(handle), -1);
    EXPECT_EQ(BASS_ChannelGetLength(handle), -1);
    EXPECT_EQ(BASS_ChannelSetPosition(handle, 0), 0);
    EXPECT_EQ(BASS_ChannelSetAttributes(handle, 0, 50, 0), 0);
    EXPECT_EQ(BASS_StreamFree(handle), 0);
  }
  // Nothing to load, and no second start.
  EXPECT_EQ(BASS_PluginLoad("bass_ape.dll"), 0u);
  EXPECT_EQ(BASS_Init(-1, 44100, 0, nullptr, nullptr), 0);
}

TEST_F(Playback, NothingOpensAfterTheLibraryIsFreed) {
  std::string path = test::make_tone_file(dir_, test::tone_kinds()[3], 0.5);
  StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
  ASSERT_NE(stream, 0u);
  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  ASSERT_EQ(BASS_Free(), 1);
  EXPECT_EQ(BASS_ChannelGetPosition(stream), -1);
  EXPECT_EQ(BASS_StreamCreateFile(0, path, 0, 0, 0), 0u);
  EXPECT_EQ(BASS_Free(), 0);
  ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr, nullptr), 1);  // for TearDown
}

}  // namespace
}  // namespace tavu
