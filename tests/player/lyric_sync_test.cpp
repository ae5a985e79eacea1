// The lyric timer: which lines the two labels show as the song's clock runs, steps and wraps.
#include "player/lyrics/lyric_sync.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "player/state.h"
#include "tests/player/lyric_window_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

constexpr const char* kNotFound = "------未找到歌词------";
constexpr const char* kStarted = "------开始------";

// The labels after a tick at `ms` on the song's clock.
struct Tick {
  std::int64_t ms;
  std::string current;
  std::string next;
};

class LyricSync : public test::LyricWindowTest {
 protected:
  // Starts a song whose lyric file holds `lrc`.
  void start_song_with_lyrics(const std::string& lrc) {
    const std::string song = (dir_.path() / "song.mp3").string();
    dir_.write("song.lrc", to_bytes(lrc));
    start_song(add_song(song, "title"));
  }

  void expect_ticks(const std::vector<Tick>& ticks) {
    for (const Tick& t : ticks) {
      SCOPED_TRACE(t.ms);
      tick_at(t.ms);
      EXPECT_EQ(current_line(), t.current);
      EXPECT_EQ(next_line(), t.next);
      EXPECT_TRUE(window().时钟2->running());
    }
  }

  // Moves the song's start as a seek does, so the clock reads `ms` now.
  void seek_to(std::int64_t ms) { g_clock_start = now_ - static_cast<std::uint32_t>(ms); }

  test::TempDir dir_;
};

TEST_F(LyricSync, LinesShowOnTheirSecond) {
  start_song_with_lyrics("[00:05.50]one\r\n[00:10]two\r\n");
  expect_ticks({
      {0, kStarted, ""},
      {4900, kStarted, ""},
      {5000, "one", "two"},
      {5100, "one", "two"},
      {9900, "one", "two"},
      {10000, "one", "two"},  // the first tick of its second only moves on
      {10100, "two", ""},
      {30000, "two", ""},  // every line passed: nothing changes, the timer runs on
  });
  EXPECT_EQ(g_lyric_clock, 30);
}

TEST_F(LyricSync, TwoLinesInOneSecondShowOneTickApart) {
  start_song_with_lyrics("[00:03]a\r\n[00:03]b\r\n[00:07]c");
  expect_ticks(
      {{3000, "a", "b"}, {3100, "b", "c"}, {3200, "b", "c"}, {7000, "b", "c"}, {7100, "c", ""}});
}

TEST_F(LyricSync, ALineOutOfOrderIsOnlyEverTheNextLine) {
  start_song_with_lyrics("[00:10]A\r\n[00:05]B\r\n[00:15]C");
  expect_ticks({{5000, kStarted, ""},
                {10000, "A", "B"},
                {10100, "A", "B"},
                {12000, "A", "B"},
                {15000, "A", "B"},
                {15100, "C", ""}});
}

TEST_F(LyricSync, ASingleLine) {
  start_song_with_lyrics("[00:02]solo");
  expect_ticks({{1000, kStarted, ""}, {2000, "solo", ""}, {2100, "solo", ""}, {9000, "solo", ""}});
}

TEST_F(LyricSync, ASeekWalksOneLineATickTowardTheNewTime) {
  start_song_with_lyrics("[00:05]a\r\n[00:10]b\r\n[00:15]c\r\n[00:20]d");
  expect_ticks({{5000, "a", "b"}, {6000, "a", "b"}});
  // Forward past b and c: passed-over lines are not shown, d shows at its second.
  seek_to(17000);
  expect_ticks({{17000, "a", "b"}, {17100, "a", "b"}, {17200, "a", "b"}, {17300, "a", "b"}});
  expect_ticks({{20000, "a", "b"}, {20100, "d", ""}});

  // Back to 6 s from c (the seek keeps the lines passed): the lines from 10 s on show again.
  start_song_with_lyrics("[00:05]a\r\n[00:10]b\r\n[00:15]c\r\n[00:20]d");
  expect_ticks({{5000, "a", "b"},
                {10000, "a", "b"},
                {10100, "b", "c"},
                {15000, "b", "c"},
                {15100, "c", "d"},
                {16000, "c", "d"}});
  seek_to(6000);
  expect_ticks({{6000, "c", "d"},
                {6100, "c", "d"},
                {6200, "c", "d"},
                {10000, "c", "d"},
                {10100, "b", "c"},
                {15000, "b", "c"},
                {15100, "c", "d"}});
}

TEST_F(LyricSync, TheClockStaysRightWhenTheTickCounterWraps) {
  // Songs started 4 s before the counter passes 2^31 and 2^32.
  for (const std::uint32_t start : {0x7FFFF000u, 0xFFFFF000u}) {
    SCOPED_TRACE(start);
    now_ = start;
    start_song_with_lyrics("[00:05]five\r\n[00:10]ten");
    expect_ticks({{5000, "five", "ten"}, {10000, "five", "ten"}, {10100, "ten", ""}});
    EXPECT_EQ(g_lyric_clock, 10);
  }
}

// A lyric file that exists but gives no lines: an empty one, one far larger than any lyric file
// (40 GB, sparse: never read whole), and a FIFO of that name (never waited on).
TEST_F(LyricSync, ALyricFileWithoutLinesShowsNotFoundAndStopsWithoutARequest) {
  // A search service that counts what it is asked.
  int requests = 0;
  test::LocalHttpServer service([&](httplib::Server& s) {
    s.set_pre_routing_handler([&](const auto&, auto&) {
      ++requests;
      return httplib::Server::HandlerResponse::Unhandled;
    });
  });
  ::setenv("TAVU_LYRICS_SEARCH_ROOT", service.root().c_str(), 1);
  const std::string song = (dir_.path() / "song.mp3").string();
  const std::string lyric_file = (dir_.path() / "song.lrc").string();
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"empty", [&] { dir_.write("song.lrc", {}); }},
      {"40 GB",
       [&] { dir_.write_sparse("song.lrc", to_bytes("[00:01]one\r\n"), std::int64_t{40} << 30); }},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(lyric_file.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(lyric_file);
    c.make();
    window().标签EX6->set_caption("previous line");
    window().标签EX7->set_caption("previous next line");
    start_song(add_song(song, "title"));
    EXPECT_TRUE(g_lyrics.empty());
    tick_at(0);
    EXPECT_EQ(current_line(), kNotFound);
    EXPECT_EQ(next_line(), "");
    EXPECT_FALSE(window().时钟2->running());
  }
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace tavu
