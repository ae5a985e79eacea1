// What the scan hands to the UI thread and when it stops handing: only the rows' texts, nothing
// once the window is gone, no file read after the one in progress at a close; and dropped files
// whose names hold line breaks.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "player/playlist/playlist.h"
#include "player/state.h"
#include "tests/player/player_session.h"
#include "tests/support/process_memory.h"
#include "tests/ui/ui_test_support.h"

namespace tavu {
namespace {

// Stands in for the scan's reader: counts the files read and lets the test hold the scan thread
// inside a read.
class ScanReads {
 public:
  // Before each test.
  void reset() {
    std::lock_guard lock(mutex_);
    reads_ = 0;
    held_at_ = 0;
    released_ = false;
    picture_bytes_ = 0;
  }

  // The read of file `number` (1-based) waits until release(); each read returns `picture_bytes`
  // of picture.
  void hold_at(int number) { held_at_ = number; }
  void set_picture_bytes(std::size_t bytes) { picture_bytes_ = bytes; }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // Waits (without processing UI events) until `count` files have been read or begun.
  bool wait_for_reads(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return reads_ >= count; });
  }
  int reads() {
    std::lock_guard lock(mutex_);
    return reads_;
  }

  SongInfo read(const std::string& path) {
    std::unique_lock lock(mutex_);
    ++reads_;
    changed_.notify_all();
    if (reads_ == held_at_) changed_.wait(lock, [&] { return released_; });
    SongInfo info;
    info.title = std::filesystem::path(path).stem().string();
    info.duration = "00:02";
    info.picture.assign(picture_bytes_, 0x5A);
    return info;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int reads_ = 0;
  int held_at_ = 0;
  bool released_ = false;
  std::size_t picture_bytes_ = 0;
};

// The one stand-in of the process, never destroyed: the scan thread reads through it.
ScanReads& scan_reads() {
  static ScanReads* const instance = new ScanReads;
  return *instance;
}

class ScanHandOff : public test::PlayerSession {
 protected:
  ScanHandOff() { reads_.reset(); }
  // The scan ends before its reader goes.
  ~ScanHandOff() override { close_main_window(); }

  void make_files(int count) {
    for (int i = 0; i < count; ++i)
      std::ofstream(music_folder() / ("s" + std::to_string(i) + ".ogg"));
  }
  ScanReads& reads_ = scan_reads();
  const ScopedSeam<SongInfo(const std::string&)> reader_{
      scan_reader_seam, [](const std::string& path) { return scan_reads().read(path); }};
};

// The heap's bytes in use, in every arena and in mapped blocks.
std::size_t heap_in_use() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

TEST_F(ScanHandOff, WhileTheUiThreadIsHeldNoPictureWaitsInItsQueue) {
  if (!test::kMemoryIsMeasured) GTEST_SKIP() << "the sanitizers keep the heap's books";
  constexpr int kSongs = 40;
  constexpr std::size_t kPicture = 2 << 20;
  make_files(kSongs);
  reads_.set_picture_bytes(kPicture);
  reads_.hold_at(1);
  MainWindow& m = start();
  // From here the UI thread runs nothing until the scan has read every file.
  ASSERT_TRUE(reads_.wait_for_reads(1));
  const std::size_t before = heap_in_use();
  reads_.release();
  ASSERT_TRUE(reads_.wait_for_reads(kSongs));
  const std::size_t queued = heap_in_use() - std::min(before, heap_in_use());
  // Whole records would hold a picture for each of the songs queued.
  EXPECT_LT(queued, 4 * kPicture) << queued / (1 << 20) << " MiB queued";

  wait_for_scan();
  ASSERT_EQ(m.超级列表框EX1->row_count(), kSongs);
  EXPECT_EQ(row_texts(kSongs), (std::vector<std::string>{(music_folder() / "s9.ogg").string(), "s9",
                                                         "", "", "00:02"}));
}

TEST_F(ScanHandOff, AScanThatOutlivesTheWindowQueuesNothingForIt) {
  make_files(3);
  reads_.hold_at(1);
  MainWindow& m = start();
  ASSERT_TRUE(reads_.wait_for_reads(1));
  // Gone without its shut-down, so the threads run on and hand off after it.
  delete m.window;
  m_ = nullptr;
  ASSERT_EQ(main_window(), nullptr);
  reads_.release();
  g_scan_thread.join();  // to the end of the list: two more files and the scan's last writes
  EXPECT_EQ(reads_.reads(), 3);
  g_hint_thread.request_stop();
  g_hint_thread.join();
  QCoreApplication::sendPostedEvents();
  g_scan_thread = {};
  g_hint_thread = {};
}

TEST_F(ScanHandOff, ClosingMidScanReadsNoFileAfterTheOneInProgress) {
  make_files(300);  // 3 s of scanning at the least
  reads_.hold_at(3);
  start();
  ASSERT_TRUE(reads_.wait_for_reads(3));
  // The third file's read ends only once the close has begun: the shut-down waits for it alone.
  std::thread slow_file([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    reads_.release();
  });
  close_main_window();
  slow_file.join();
  EXPECT_EQ(reads_.reads(), 3);
  EXPECT_FALSE(g_scan_thread.joinable());
}

using Drops = test::PlayerSession;

TEST_F(Drops, ANameWithALineBreakIsAddedWholeAndNoRelativePathIsAdded) {
  const auto songs = home_.path() / "songs";
  std::filesystem::create_directories(songs);
  const std::string broken = (songs / "a\r\nb.mp3").string();
  const std::string plain = (songs / "c.mp3").string();
  test::make_song(broken, {"歌", "歌手", "专辑"});
  test::make_song(plain, {"歌", "歌手", "专辑"});
  MainWindow& m = start();
  wait_for_scan();
  ASSERT_TRUE(test::drop_files(m.window, {QUrl::fromLocalFile(QString::fromStdString(broken)),
                                          QUrl::fromLocalFile(QString::fromStdString(plain))}));
  EXPECT_TRUE(messages_.empty());
  ASSERT_EQ(m.超级列表框EX1->row_count(), 2);
  EXPECT_EQ(row_texts(1), (std::vector<std::string>{broken, "歌", "歌手", "专辑", "00:02"}));
  EXPECT_EQ(row_texts(2), (std::vector<std::string>{plain, "歌", "歌手", "专辑", "00:02"}));

  // A relative path would be read against the working directory.
  m.拖放对象1->files_dropped.raise({"c.mp3"});
  EXPECT_EQ(messages_, (std::vector<std::pair<std::string, std::string>>{
                           {"不支持的音乐文件格式：\r\nc.mp3", "提示"}}));
  EXPECT_EQ(m.超级列表框EX1->row_count(), 2);
}

}  // namespace
}  // namespace tavu
