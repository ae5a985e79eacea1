// The mix turned into 16-bit samples: scaling, rounding and clipping, the same in the vector loop
// and in the scalar tail that takes the samples left over.
#include "platform/audio/pcm16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tavu::audio {
namespace {

TEST(Pcm16, EveryValueConvertsAlikeInTheVectorLoopAndTheTail) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float in;
    std::int16_t out;
  };
  const Case cases[] = {
      {0.0f, 0},     {0.5f, 16384},   {-0.5f, -16384},   {1.0f, 32767},      {-1.0f, -32768},
      {2.5f, 32767}, {-7.0f, -32768}, {1e30f, 32767},    {kInfinity, 32767}, {-kInfinity, -32768},
      {kNan, 0},     {-kNan, 0},      {1.5f / 32768, 2}, {2.5f / 32768, 2},  {-1.5f / 32768, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // Eleven samples: the first eight go through the vector loop (where there is one), the rest
    // through the tail; the case sits in both, among ordinary samples.
    std::vector<float> in(11, 0.25f);
    in[3] = c.in;
    in[9] = c.in;
    std::vector<std::int16_t> out(in.size());
    to_pcm16(in.data(), out.data(), in.size());
    EXPECT_EQ(out[3], c.out) << "vector loop";
    EXPECT_EQ(out[9], c.out) << "tail";
    EXPECT_EQ(out[2], 8192);
    EXPECT_EQ(out[10], 8192);
  }
}

}  // namespace
}  // namespace tavu::audio
