#include "platform/runtime/numbered_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "tests/support/child_process.h"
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

TEST(NumberedFile, ReadsAnywhereMatchTheFile) {
  // Readers jump between a file's head, its tail and a walk through the middle, with reads of a
  // few bytes and of many; whatever the windows hold, every read gives the file's bytes.
  test::TempDir dir;
  ByteSet content = counting_bytes(50000);
  NumberedFile f(dir.write("file", content));
  std::mt19937 random(3);
  for (int i = 0; i < 3000; ++i) {
    std::int64_t at = random() % 4 == 0 ? 50000 - random() % 200 : random() % 50000;
    std::int64_t n = random() % 8 == 0 ? random() % 5000 : random() % 40;
    ASSERT_TRUE(f.seek(SeekBase::start, at));
    ByteSet got{7};  // read_append keeps what was there
    f.read_append(got, n);
    ByteSet expected{7};
    ByteSet part = bytes_middle_part(content, at + 1, n);
    expected.insert(expected.end(), part.begin(), part.end());
    ASSERT_EQ(got, expected) << "at " << at << ", " << n << " bytes";
    ASSERT_EQ(f.position(), at + static_cast<std::int64_t>(part.size()));
  }
}

TEST(NumberedFile, OnlyRegularFilesOpen) {
  test::TempDir dir;
  std::string fifo = (dir.path() / "fifo.mp3").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.mp3");
  for (const std::string& path :
       {fifo, (dir.path() / "zero.mp3").string(), std::string("/dev/null")}) {
    // Opening a FIFO for reading can wait for a writer forever: check under a deadline.
    EXPECT_TRUE(test::passes_in_child_within(60, [&] { return !NumberedFile(path).is_open(); }))
        << path;
  }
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
