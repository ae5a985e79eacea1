// The player at work from end to end on the null output, at the pace of real playback: continuous
// play through the whole list and around, shuffled play that keeps going, the lyric lines in step
// with the sound, and a downloaded lyric file shown at the song's next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_library.h"
#include "player/state.h"
#include "tests/player/player_session.h"
#include "tests/support/local_http_server.h"

namespace tavu {
namespace {

// Bytes of one second of the test songs' sound: 44.1 kHz, two 16-bit channels.
constexpr double kBytesPerSecond = 44100.0 * 4;

// What a person would have seen of one song: its row, and each text of the lyric label and of
// the time label with how far the sound had played when it first showed.
struct PlayedSong {
  int row = 0;
  std::vector<std::pair<std::string, double>> lyric_lines;
  std::vector<std::string> time_captions;
  int highest_slider_position = 0;
};

class EndToEnd : public test::PlayerSession {
 protected:
  ~EndToEnd() override { ::unsetenv("TAVU_LYRICS_SEARCH_ROOT"); }

  // Three songs of 3 s; the lyric files of rows 1 and 3 have lines at 0.3 s and 1.2 s. A song
  // outlasts two ticks of the time label, so one shows the song under way however the ticks fall
  // against the sound's start (with 2 s, one tick just before the first second showed "00:00").
  MainWindow& start_with_songs(const std::string& settings) {
    const char* titles[] = {"一", "二", "三"};
    for (int row = 1; row <= 3; ++row) {
      const std::string name = std::to_string(row);
      test::make_song(music_folder() / (name + ".ogg"), {titles[row - 1], "乐队", "专辑"}, 3);
      if (row != 2) lyric_file(row) << lines_of(row);
    }
    write_config("[设置]\n" + settings);
    MainWindow& m = start();
    wait_for_scan();
    return m;
  }
  std::ofstream lyric_file(int row) const {
    return std::ofstream(music_folder() / (std::to_string(row) + ".lrc"));
  }
  static std::string first_line(int row) { return std::to_string(row) + "·一"; }
  static std::string second_line(int row) { return std::to_string(row) + "·二"; }
  static std::string lines_of(int row) {
    return "[00:00.30]" + first_line(row) + "\r\n[00:01.20]" + second_line(row) + "\r\n";
  }

  // Lets the player run, noting what it shows, until `songs` songs have started.
  std::vector<PlayedSong> watch(std::size_t songs) {
    std::vector<PlayedSong> played;
    StreamHandle stream = 0;
    EXPECT_TRUE(test::process_events_until(
        [&] {
          if (g_stream != stream && g_play_state == "播放") {
            stream = g_stream;
            if (played.size() == songs) return true;
            played.push_back({g_current_row, {}, {}, 0});
          }
          if (played.empty()) return false;
          PlayedSong& song = played.back();
          const double at = BASS_ChannelGetPosition(g_stream) / kBytesPerSecond;
          const std::string line = m_->标签EX6->caption();
          if (song.lyric_lines.empty() || song.lyric_lines.back().first != line) {
            song.lyric_lines.emplace_back(line, at);
          }
          const std::string time = m_->标签EX4->caption();
          if (song.time_captions.empty() || song.time_captions.back() != time) {
            song.time_captions.push_back(time);
          }
          song.highest_slider_position =
              std::max(song.highest_slider_position, m_->滑块条EX1->position());
          return false;
        },
        120000));  // a guard: the songs take 15 s of play
    return played;
  }

  // Whether the song's lines showed in step with its sound, on the scale of the 0.9 s between
  // them (a busy machine shows a line late, or lets the sound fall behind the clock): the first
  // before the second was due, the second nearer its own time than the first's. (Until its
  // first line the label keeps the text of the song before.)
  static void expect_lines_in_step(const PlayedSong& song) {
    SCOPED_TRACE(song.row);
    const auto& lines = song.lyric_lines;
    auto first = std::find_if(lines.begin(), lines.end(),
                              [&](const auto& seen) { return seen.first == first_line(song.row); });
    ASSERT_NE(first, lines.end());
    EXPECT_LT(first->second, 1.2);
    auto second = std::find_if(
        first, lines.end(), [&](const auto& seen) { return seen.first == second_line(song.row); });
    ASSERT_NE(second, lines.end());
    EXPECT_GT(second->second, 0.75);
  }
};

TEST_F(EndToEnd, ContinuousPlayRunsThroughTheListAndAroundWithItsLyrics) {
  // The service has the lyrics of the song without a lyric file.
  std::mutex mutex;
  std::vector<std::string> searches;
  test::LocalHttpServer service([&](httplib::Server& s) {
    s.Get("/search/lrc", [&](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      searches.push_back(req.get_param_value("key"));
      res.set_content("<p>二</p>\r\n<a onclick=\"{ 'href':'/lrc/2.lrc' }\">下载LRC歌词</a>\r\n",
                      "text/html; charset=utf-8");
    });
    s.Get("/lrc/2.lrc", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(lines_of(2), "text/plain");
    });
  });
  ::setenv("TAVU_LYRICS_SEARCH_ROOT", service.root().c_str(), 1);
  MainWindow& m = start_with_songs("循环播放=真\n");

  m.超级列表框EX1->item_double_clicked.raise(2, 2);

  test::wait_for_song_open();
  const std::vector<PlayedSong> played = watch(5);
  ASSERT_EQ(played.size(), 5u);
  const int rows[] = {2, 3, 1, 2, 3};
  for (std::size_t i = 0; i < played.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(played[i].row, rows[i]);
  }
  // The first time, row 2 has no lines: its lyric file is fetched and saved beside it.
  EXPECT_EQ(played[0].lyric_lines.front().first, "------未找到歌词------");
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(searches, std::vector<std::string>{"二 乐队 专辑"});
  }
  const std::string song_2 = (music_folder() / "2.ogg").string();
  EXPECT_EQ(messages_, (std::vector<std::pair<std::string, std::string>>{
                           {"已成功下载歌词文件:\r\n" + song_2, "提示"}}));
  EXPECT_TRUE(std::filesystem::exists(music_folder() / "2.lrc"));
  // Every later song shows its lines in step, the downloaded ones too.
  for (std::size_t i = 1; i < 4; ++i) expect_lines_in_step(played[i]);
  // The time label and the slider followed each song.
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::string>& times = played[i].time_captions;
    // A tick shows the whole seconds played, and the ticks fall near each second, a little early
    // or late: the one near the song's second second shows 1 or 2, whatever the first showed.
    EXPECT_TRUE(std::any_of(times.begin(), times.end(), [](const std::string& t) {
      return t == "00:01/00:03" || t == "00:02/00:03";
    })) << testing::PrintToString(times);
    // Past the song's middle: the progress timer looks every 0.5 s, later on a busy machine.
    EXPECT_GE(played[i].highest_slider_position, 50);
  }
}

TEST_F(EndToEnd, ShuffledContinuousPlayKeepsPlaying) {
  MainWindow& m = start_with_songs("循环播放=真\n随机播放=真\n");
  m.超级列表框EX1->item_double_clicked.raise(1, 2);
  test::wait_for_song_open();
  const std::vector<PlayedSong> played = watch(4);
  ASSERT_EQ(played.size(), 4u);
  for (const PlayedSong& song : played) {
    EXPECT_GE(song.row, 1);
    EXPECT_LE(song.row, 3);
    if (song.row != 2) expect_lines_in_step(song);
  }
}

}  // namespace
}  // namespace tavu
