// The media length query: files of several kinds named .mp3, a name that reads as a network
// address, files that are no media file at all, and calls from many threads at once.
#include "platform/media/media_play.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/support/encoders.h"
#include "tests/support/hostile_files.h"
#include "tests/support/process_memory.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

namespace fs = std::filesystem;

TEST(MediaLength, ContainersOfSeveralKindsNamedMp3) {
  struct Case {
    const char* name;
    const char* encoding;
  };
  const Case cases[] = {
      {"cbr-without-info-frame.mp3", "-c:a libmp3lame -b:a 128k -write_xing 0"},
      {"wav.mp3", "-f wav"},
      {"adts.mp3", "-c:a aac -f adts"},
      {"vorbis.mp3", "-c:a libvorbis -f ogg"},
      {"m4a-index-at-the-end.mp3", "-c:a aac -f mp4"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    std::string path = (dir.path() / c.name).string();
    ASSERT_TRUE(test::make_tone(path, 3.7, 44100, 2, c.encoding)) << c.name;
    EXPECT_EQ(media_length_seconds(path), 3) << c.name;
  }
}

// A local port that counts the connections made to it while it lives.
class CountingListener {
 public:
  CountingListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ADD_FAILURE() << "no local port";
    }
    port_ = ntohs(address.sin_port);
    // Each connection is closed at once, so a client that got through sees the end and returns.
    accepter_ = std::thread([this] {
      while (!stop_) {
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        int connection = ::accept(fd_, nullptr, nullptr);
        if (connection >= 0) {
          ++connections_;
          ::close(connection);
        }
      }
    });
  }
  ~CountingListener() {
    stop_ = true;
    accepter_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  int connections() const { return connections_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread accepter_;
};

TEST(MediaLength, ANameIsAlwaysALocalFile) {
  test::TempDir dir;
  CountingListener listener;
  std::string name = "tcp:127.0.0.1:" + std::to_string(listener.port()) + ".mp3";
  ASSERT_TRUE(test::make_tone((dir.path() / name).string(), 2.5, 44100, 2, "-f mp3"));
  fs::path before = fs::current_path();
  fs::current_path(dir.path());  // the name as a relative path, as a shell would pass it
  int seconds = media_length_seconds(name);
  fs::current_path(before);
  EXPECT_EQ(listener.connections(), 0);
  EXPECT_EQ(seconds, 2);
}

using test::kMemoryIsMeasured;
using test::status_kb;
constexpr long kMemoryBoundKb = 64 * 1024;

// Runs in a process of its own (a death test's): how far the query raised the peaks of resident
// and of reserved memory above what the process held before. Exits 0 within the bound and with
// no length.
[[noreturn]] void query_within_bounds(const std::string& path) {
  std::ofstream("/proc/self/clear_refs") << "5";  // the resident peak starts from here
  long resident = status_kb("VmRSS:");
  long reserved = status_kb("VmSize:");
  int seconds = media_length_seconds(path);
  long resident_growth = status_kb("VmHWM:") - resident;
  long reserved_growth = status_kb("VmPeak:") - reserved;
  std::fprintf(stderr, "length %d s, peak growth %ld kB resident, %ld kB reserved\n", seconds,
               resident_growth, reserved_growth);
  bool within = !kMemoryIsMeasured ||
                (resident_growth <= kMemoryBoundKb && reserved_growth <= kMemoryBoundKb);
  std::_Exit(seconds == 0 && within ? 0 : 1);
}

TEST(MediaLength, WhatIsNoMediaFileEndsAtOnceWithinBoundedMemory) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: its peaks are its own
  test::TempDir dir;
  std::vector<std::string> paths = {
      // Fills any buffer a demuxer keeps while it looks for a frame.
      dir.write_sparse("preallocated download.mp3", {}, std::int64_t{1} << 30),
      (dir.path() / "zero device.mp3").string(),
      (dir.path() / "fifo.mp3").string(),
      (dir.path() / "folder.mp3").string(),
      (dir.path() / "missing.mp3").string(),
  };
  fs::create_symlink("/dev/zero", paths[1]);
  ASSERT_EQ(::mkfifo(paths[2].c_str(), 0600), 0);
  fs::create_directory(paths[3]);
  for (const std::string& path : paths) {
    EXPECT_EXIT(query_within_bounds(path), ::testing::ExitedWithCode(0), "") << path;
  }
}

[[noreturn]] void query_within_memory_bound(const std::string& path) {
  std::ofstream("/proc/self/clear_refs") << "5";
  long reserved = status_kb("VmSize:");
  media_length_seconds(path);
  long reserved_growth = status_kb("VmPeak:") - reserved;
  std::fprintf(stderr, "peak growth %ld kB reserved\n", reserved_growth);
  std::_Exit(!kMemoryIsMeasured || reserved_growth <= kMemoryBoundKb ? 0 : 1);
}

TEST(MediaLength, ASizeFieldInAFileReservesNoGigabytes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempDir dir;
  std::string path = dir.write("wavpack.mp3", test::wavpack_with_a_huge_tag_field());
  EXPECT_EXIT(query_within_memory_bound(path), ::testing::ExitedWithCode(0), "");
}

TEST(MediaLength, CallsFromManyThreadsAtOnceEachGetTheirOwnFile) {
  test::TempDir dir;
  const std::string short_song = (dir.path() / "short.mp3").string();
  const std::string long_song = (dir.path() / "long.mp3").string();
  ASSERT_TRUE(test::make_tone(short_song, 2.2, 44100, 1, "-f mp3"));
  ASSERT_TRUE(test::make_tone(long_song, 7.2, 44100, 1, "-f mp3"));
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 8; ++round) {
        bool longer = (t + round) % 2 == 1;
        if (media_length_seconds(longer ? long_song : short_song) != (longer ? 7 : 2)) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace tavu
