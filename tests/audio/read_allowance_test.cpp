// The rule by which a stretch of a file without sound ends a stream, packet by packet.
#include "platform/audio/read_allowance.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavu::audio {
namespace {

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::int64_t kAll = kMaxBytesWithoutSound;

struct Packet {
  std::int64_t pos;
  std::int64_t size;
  // Bytes the reader went through to reach this packet, used in place of its position when that is
  // -1.
  std::int64_t read;   // how far the reader went for it
  std::int64_t sound;  // what its sound takes
  // Whether take() is expected to accept the packet.
  bool taken;
};

struct Case {
  const char* name;
  std::vector<Packet> packets;
};

TEST(ReadAllowance, StretchesWithoutSoundSpendWhatSoundEarns) {
  // In the second case the first packet ends at 1000 and the next starts at 1000 + kAll, a gap of
  // exactly all there is, so it is taken. The one after starts 1 byte past that packet's end at
  // 2000 + kAll and is refused.
  const Case cases[] = {
      {"packets back to back, each paying for itself",
       {{0, 1000, 1000, 1000, true}, {1000, 1000, 0, 1000, true}, {2000, 500, 0, 4000, true}}},
      {"a stretch of all there is, then one byte more",
       {{0, 1000, 1000, 1000, true},
        {1000 + kAll, 1000, kAll, 1000, true},
        {2001 + kAll, 1000, 0, 1000, false},
        {3001 + kAll, 1000, 0, 1000, false}}},  // refused after the end too
      {"sound earns the allowance back, up to all there is",
       {{0, 1000, 1000, 1000, true},
        {1000 + kAll, 1000, kAll, 1000, true},
        {2000 + kAll, 1000, 0, 1000 + 8 * kMiB, true},
        {3000 + kAll, 1000, 0, 1000 + 9 * kMiB, true},
        {4000 + 2 * kAll, 1000, kAll, 1000, true},
        {5001 + 2 * kAll, 1000, 0, 1000, false}}},
      {"packets holding more bytes than their sound takes (zeros a parser passed on)",
       {{0, 15 * kMiB, 15 * kMiB, 18432, true}, {15 * kMiB, 15 * kMiB, 15 * kMiB, 18432, false}}},
      {"packets that do not tell where they lie: how far the reader went",
       {{-1, 1000, 1000, 1000, true},
        {-1, 1000, 8 * kMiB, 1000, true},
        {-1, 1000, 8 * kMiB + 1, 1000, true},
        {-1, 1000, 3000, 1000, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh allowance for each case, so what one packet spends or earns carries only to the
    // later packets of the same case.
    ReadAllowance allowance;
    for (std::size_t i = 0; i < c.packets.size(); ++i) {
      const Packet& p = c.packets[i];
      EXPECT_EQ(allowance.take(p.pos, p.size, p.read, p.sound), p.taken) << "packet " << i;
    }
  }
}

TEST(ReadAllowance, AReadIsCutShortBeyondWhatIsLeftAndTheReadAhead) {
  ReadAllowance allowance;
  // With no packet taken yet, the limit counts from the argument.
  EXPECT_EQ(allowance.limit(500), 500 + kAll + kReadAhead);  // from where the reader stands
  ASSERT_TRUE(allowance.take(0, 1000, 1000, 1000));
  EXPECT_EQ(allowance.limit(40000), 1000 + kAll + kReadAhead);  // from the packet's end
  ASSERT_TRUE(allowance.take(1000 + kMiB, 1000, kMiB, 1000));
  // The gap of kMiB leaves kAll - kMiB, counted from the taken packet's end at 2000 + kMiB.
  EXPECT_EQ(allowance.limit(0), 2000 + kMiB + kAll - kMiB + kReadAhead);
  ASSERT_FALSE(allowance.take(3000 + 2 * kAll, 1000, kAll, 1000));
  // The refused packet moves nothing: the end stays at 2000 + kMiB, with no allowance left.
  EXPECT_EQ(allowance.limit(0), 2000 + kMiB + kReadAhead);  // spent: the read-ahead alone
}

}  // namespace
}  // namespace tavu::audio
