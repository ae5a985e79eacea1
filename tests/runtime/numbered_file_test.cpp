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

// A budget bounds the bytes taken in from the disk and, through the least cost of a read, the
// number of reads, each in an account of its own: reads served from a window already read cost no
// bytes. Moving the position is free. Once spent, the file reads as ended.
TEST(NumberedFile, ABudgetBoundsBytesAndReadsAndEndsTheFile) {
  test::TempDir dir;
  std::string path = dir.write("big", counting_bytes(1 << 16));

  NumberedFile by_bytes(path, ReadBudget(40'000, 0));
  EXPECT_EQ(by_bytes.read(30'000).size(), 30'000u);
  EXPECT_TRUE(by_bytes.seek(SeekBase::start, 100));  // seeks cost nothing
  EXPECT_TRUE(by_bytes.read(20'000).empty());        // more than is left: nothing, and spent
  EXPECT_TRUE(by_bytes.at_end());
  EXPECT_TRUE(by_bytes.read(1).empty());

  NumberedFile by_reads(path, ReadBudget(100 * 64, 64));
  int reads = 0;
  while (!by_reads.read(1).empty()) ++reads;
  EXPECT_EQ(reads, 100);  // each read costs 64, and the window's 1024 bytes come from the other
  EXPECT_TRUE(by_reads.at_end());
}

TEST(NumberedFile, AStopEndsTheReadingAtTheNextRead) {
  test::TempDir dir;
  std::stop_source stop;
  NumberedFile f(dir.write("ten", counting_bytes(10)), ReadBudget(1 << 20, 1, stop.get_token()));
  EXPECT_EQ(f.read(4).size(), 4u);
  EXPECT_FALSE(f.at_end());
  stop.request_stop();
  EXPECT_TRUE(f.at_end());
  EXPECT_TRUE(f.read(4).empty());
  EXPECT_EQ(f.position(), 4);
}

}  // namespace
}  // namespace tavu
