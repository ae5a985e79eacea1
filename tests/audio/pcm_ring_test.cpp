// The ring between a stream's decoder and the mixer: runs that wrap, and frames the mixer holds
// while a jump clears the ring.
#include "platform/audio/pcm_ring.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavu::audio {
namespace {

// Fills the writable run with consecutive values from `next` on, in every plane.
std::size_t fill(PcmRing& ring, int channels, std::size_t frames, float& next) {
  PcmRing::Run run = ring.writable();
  frames = std::min(frames, run.frames);
  for (std::size_t i = 0; i < frames; ++i, next += 1) {
    for (int c = 0; c < channels; ++c) ring.plane(c)[run.first + i] = next + 1000 * c;
  }
  ring.commit(frames);
  return frames;
}

TEST(PcmRing, RunsStopAtTheWrapAndKeepTheOrderOfEveryPlane) {
  PcmRing ring(8, 2);
  float next = 0;
  EXPECT_EQ(fill(ring, 2, 6, next), 6u);
  ring.release(5);
  // Free frames: 6, 7 before the wrap, then 0..4.
  EXPECT_EQ(fill(ring, 2, 10, next), 2u);
  EXPECT_EQ(fill(ring, 2, 10, next), 5u);
  EXPECT_EQ(ring.space(), 0u);
  EXPECT_EQ(ring.writable().frames, 0u);
  float expected = 5;
  while (ring.frames() > 0) {
    PcmRing::Run run = ring.readable();
    ASSERT_GT(run.frames, 0u);
    for (std::size_t i = 0; i < run.frames; ++i, expected += 1) {
      EXPECT_EQ(ring.plane(0)[run.first + i], expected);
      EXPECT_EQ(ring.plane(1)[run.first + i], expected + 1000);
    }
    ring.release(run.frames);
  }
  EXPECT_EQ(expected, next);
}

TEST(PcmRing, HeldFramesStayOutOfTheWritersReachAcrossAClear) {
  PcmRing ring(8, 1);
  float next = 0;
  fill(ring, 1, 8, next);
  ring.release(2);
  PcmRing::Run held = ring.readable();  // frames 2..7
  ring.hold(held.frames);
  ring.clear();
  // The writer may only use what lies outside the held frames.
  EXPECT_EQ(ring.space(), 2u);
  EXPECT_EQ(fill(ring, 1, 8, next), 2u);
  for (std::size_t i = 0; i < held.frames; ++i) {
    EXPECT_EQ(ring.plane(0)[held.first + i], static_cast<float>(2 + i));
  }
  ring.release(held.frames);
  // What the writer put in after the clear comes next.
  EXPECT_EQ(ring.frames(), 2u);
  EXPECT_EQ(ring.plane(0)[ring.readable().first], 8.0f);
  // A clear without held frames empties the ring and starts at its beginning.
  ring.clear();
  EXPECT_EQ(ring.frames(), 0u);
  EXPECT_EQ(ring.writable().first, 0u);
  EXPECT_EQ(ring.writable().frames, 8u);
}

}  // namespace
}  // namespace tavu::audio
