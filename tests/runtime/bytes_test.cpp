/*
 * Checks the byte-set helpers: cutting left, right and middle parts with lengths clamped to what
 * is there, reading little-endian, big-endian and synchsafe values with missing bytes counted as
 * zero, writing a value back as bytes, and finding and replacing byte runs.
 */
#include "platform/runtime/bytes.h"

#include <gtest/gtest.h>

namespace tavu {
namespace {

TEST(Bytes, PartsAreCutAtTheEnd) {
  ByteSet b{1, 2, 3, 4, 5};
  EXPECT_EQ(bytes_left_part(b, 2), (ByteSet{1, 2}));
  EXPECT_EQ(bytes_left_part(b, 9), b);
  EXPECT_EQ(bytes_left_part(b, -1), ByteSet{});
  EXPECT_EQ(bytes_right_part(b, 2), (ByteSet{4, 5}));
  EXPECT_EQ(bytes_right_part(b, 9), b);
  // Positions are 1-based, so start 4 picks the fourth byte, and a length past the end keeps only
  // what remains.
  EXPECT_EQ(bytes_middle_part(b, 4, 10), (ByteSet{4, 5}));
  EXPECT_EQ(bytes_middle_part(b, 0, 2), (ByteSet{1, 2}));  // a start below 1 counts as 1
  EXPECT_EQ(bytes_middle_part(b, 6, 1), ByteSet{});        // a start past the end gives none
  EXPECT_EQ(bytes_middle_part(b, 2, -3), ByteSet{});
}

TEST(Bytes, ValuesAreLittleEndianWithMissingBytesAsZero) {
  EXPECT_EQ(bytes_read_value({0x34, 0x12}, 2), 0x1234);
  EXPECT_EQ(bytes_read_value({0xFF}, 2), 255);
  EXPECT_EQ(bytes_read_value({}, 4), 0);
  EXPECT_EQ(bytes_read_value({0xFF, 0xFF, 0xFF, 0xFF}, 4), 4294967295);
  // Eight 0xFF bytes fill a signed 64-bit value and read as -1, while four of them read as
  // 4294967295.
  EXPECT_EQ(bytes_read_value({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 8), -1);
  // The third argument is a 1-based start, so reading begins at 0x78.
  EXPECT_EQ(bytes_read_value({0, 0, 0x78, 0x56}, 2, 3), 0x5678);
  EXPECT_EQ(bytes_read_value_be({0x12, 0x34}, 2), 0x1234);
  // Each synchsafe byte carries 7 bits: 0x02 << 7 plus 0x01 gives 257.
  EXPECT_EQ(bytes_read_synchsafe({0x00, 0x00, 0x02, 0x01}), 257);
  EXPECT_EQ(value_to_bytes(0x01020304, 4), (ByteSet{4, 3, 2, 1}));
}

TEST(Bytes, FindAndReplace) {
  ByteSet area = to_bytes("xxABxAB");
  // The result is the 1-based position of the match, and -1 means none; an empty pattern finds
  // nothing.
  EXPECT_EQ(bytes_find(area, "AB"), 3);
  // Starting at position 4 passes the first match at 3, so the next one, at 6, is found.
  EXPECT_EQ(bytes_find(area, "AB", 4), 6);
  EXPECT_EQ(bytes_find(area, "ABC"), -1);
  EXPECT_EQ(bytes_find(area, ""), -1);
  EXPECT_EQ(bytes_replace(area, to_bytes("AB"), to_bytes("-")), to_bytes("xx-x-"));
}

}  // namespace
}  // namespace tavu
