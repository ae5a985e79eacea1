#include "platform/runtime/numbered_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_file.h"

namespace tavu {
namespace {

ByteSet counting_bytes(std::size_t n) {
  ByteSet b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7);
  return b;
}

TEST(NumberedFile, ReadsStopAtTheEnd) {
  test::TempDir dir;
  NumberedFile f(dir.write("ten", counting_bytes(10)));
  ASSERT_TRUE(f.is_open());
  EXPECT_EQ(f.size(), 10);
  EXPECT_EQ(f.read(0), ByteSet{});
  EXPECT_EQ(f.read(-5), ByteSet{});
  EXPECT_EQ(f.position(), 0);
  EXPECT_EQ(f.read(4), bytes_left_part(counting_bytes(10), 4));
  EXPECT_EQ(f.read(100).size(), 6u);  // what remains
  EXPECT_TRUE(f.at_end());
  EXPECT_EQ(f.read(1), ByteSet{});
}

TEST(NumberedFile, SeekRules) {
  test::TempDir dir;
  NumberedFile f(dir.write("ten", counting_bytes(10)));
  EXPECT_TRUE(f.seek(SeekBase::start, 3));
  EXPECT_FALSE(f.seek(SeekBase::current, -4));  // before the start: fails, position stays
  EXPECT_EQ(f.position(), 3);
  EXPECT_TRUE(f.seek(SeekBase::end, -2));
  EXPECT_EQ(f.position(), 8);
  EXPECT_FALSE(f.seek(SeekBase::end, -11));
  EXPECT_EQ(f.position(), 8);
  EXPECT_TRUE(f.seek(SeekBase::current, 100));  // past the end is allowed; reads give nothing
  EXPECT_TRUE(f.at_end());
  EXPECT_EQ(f.read(4), ByteSet{});
}

TEST(NumberedFile, BlockReadsMatchTheFileAcrossBufferEdges) {
  test::TempDir dir;
  ByteSet content = counting_bytes(200000);
  NumberedFile f(dir.write("big", content));
  ByteSet got;
  while (!f.at_end()) {
    ByteSet part = f.read(1 + static_cast<std::int64_t>(got.size() % 9000));
    got.insert(got.end(), part.begin(), part.end());
  }
  EXPECT_EQ(got, content);
  f.seek(SeekBase::start, 65530);
  EXPECT_EQ(f.read(12), bytes_middle_part(content, 65531, 12));
  f.seek(SeekBase::start, 10);  // backwards after the buffer moved on
  EXPECT_EQ(f.read(3), bytes_middle_part(content, 11, 3));
}

TEST(NumberedFile, MissingFileActsEmpty) {
  NumberedFile f("/nonexistent/file");
  EXPECT_FALSE(f.is_open());
  EXPECT_FALSE(f.seek(SeekBase::start, 1));
  EXPECT_EQ(f.read(10), ByteSet{});
  EXPECT_EQ(f.size(), 0);
  test::TempDir dir;
  EXPECT_FALSE(NumberedFile(dir.path().string()).is_open());  // a folder is not a file
}

}  // namespace
}  // namespace tavu
