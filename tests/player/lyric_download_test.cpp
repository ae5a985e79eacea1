// Lyric download from a search service on this machine: the searches, the link, the saved file,
// and every way it ends without one.
#include "player/lyrics/lyric_download.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/http_get.h"
#include "platform/runtime/files.h"
#include "platform/ui/message_box.h"
#include "player/lyrics/lyric_file.h"
#include "player/state.h"
#include "tests/player/lyric_window_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/stalled_lookup.h"
#include "tests/support/temp_file.h"

namespace tavu {

bool operator==(const LyricLine& a, const LyricLine& b);

namespace test {
bool operator==(const ShownMessage& a, const ShownMessage& b) {
  return a.text == b.text && a.title == b.title;
}
}  // namespace test

namespace {

constexpr const char* kNotFound = "------未找到歌词------";

// A result page whose marked line links to `link`.
std::string page_linking(const std::string& link, const std::string& marker = "下载LRC歌词") {
  return "<html>\r\n<li>夜曲 - 周杰伦</li>\r\n<a onclick=\"{ 'href':'" + link + "' }\">" + marker +
         "</a>\r\n</html>\r\n";
}

// A search service: a page for each searched text (a page without the marker for any other), a
// file for each path (the default one for any other), and what it was asked.
// What the service answers for a path.
struct ServedFile {
  int status;
  std::string body;
  std::string location = {};  // where a redirect sends the request
};

class SearchService {
 public:
  using File = ServedFile;

  explicit SearchService(const std::string& host = "127.0.0.1")
      : server_(
            [this](httplib::Server& s) {
              s.Get(".*", [this](const auto& req, auto& res) { serve(req, res); });
            },
            host) {}

  void set_page(const std::string& key, const std::string& page) {
    std::lock_guard lock(mutex_);
    pages_[key] = page;
  }
  void set_file(const std::string& path, File file) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(file);
  }
  // The texts searched for, decoded, in order.
  std::vector<std::string> searches() {
    std::lock_guard lock(mutex_);
    return searches_;
  }
  // Every request's target, searches included.
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  const std::string& root() const { return server_.root(); }

 private:
  void serve(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    requests_.push_back(req.target);
    if (req.path == "/search/lrc") {
      EXPECT_EQ(req.params.size(), 1u) << req.target;
      const std::string key = req.get_param_value("key");
      searches_.push_back(key);
      const auto page = pages_.find(key);
      res.set_content(page == pages_.end() ? "<html>没有找到</html>" : page->second,
                      "text/html; charset=utf-8");
      return;
    }
    const auto file = files_.find(req.path);
    const File& served = file == files_.end() ? kAnyFile : file->second;
    res.status = served.status;
    if (!served.location.empty()) res.set_header("Location", served.location);
    res.set_content(served.body, "text/plain");
  }

  inline static const File kAnyFile{200, "[00:01]served\r\n"};
  std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  std::map<std::string, File> files_;
  std::vector<std::string> searches_;
  std::vector<std::string> requests_;
  test::LocalHttpServer server_;
};

class LyricDownload : public test::LyricWindowTest {
 protected:
  void SetUp() override {
    LyricWindowTest::SetUp();
    ::setenv("TAVU_LYRICS_SEARCH_ROOT", service_.root().c_str(), 1);
  }
  // The song of the tests, in the playlist and started, with no lyric file yet.
  int start_the_song(const std::filesystem::path& folder) {
    const int row = add_song((folder / "夜曲.mp3").string(), kTitle, kArtist, kAlbum);
    start_song(row);
    return row;
  }
  std::string lyric_file() const { return (dir_.path() / "夜曲.lrc").string(); }
  bool no_lyric_file_and_no_message() { return !path_exists(lyric_file()) && messages_.empty(); }

  static constexpr const char* kTitle = "夜曲 & Co #1 +50%/?=";
  static constexpr const char* kArtist = "周杰伦";
  static constexpr const char* kAlbum = "十一月的萧邦";
  const std::string kFullSearch = std::string(kTitle) + " " + kArtist + " " + kAlbum;
  const std::string kShortSearch = std::string(kTitle) + " " + kArtist;

  SearchService service_;
  test::TempDir dir_;
};

TEST_F(LyricDownload, SavesTheLinkedFileBesideTheSongAndShowsItsLinesAtTheNextStart) {
  service_.set_page(kFullSearch, page_linking("/lrc/1.lrc"));
  service_.set_file("/lrc/1.lrc", {200, "\n[00:01]一\n[00:02]二\r\n"});
  const int row = start_the_song(dir_.path());
  tick_at(0);

  // The tags reach the service as they are, whatever characters they hold.
  EXPECT_EQ(service_.searches(), std::vector<std::string>{kFullSearch});
  EXPECT_EQ(service_.requests().size(), 2u);
  // Bare LF gets its CR; CR LF stays as it is.
  EXPECT_EQ(as_text_view(file_load(lyric_file())), "\r\n[00:01]一\r\n[00:02]二\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1)
      << "only the lyric file, no temporary one";
  EXPECT_EQ(
      messages_,
      (std::vector<test::ShownMessage>{{"已成功下载歌词文件:\r\n" + g_current_path, "提示"}}));
  EXPECT_EQ(current_line(), kNotFound);
  EXPECT_FALSE(window().时钟2->running());

  start_song(row);
  EXPECT_EQ(g_lyrics, (std::vector<LyricLine>{{1, "一"}, {2, "二"}}));
  tick_at(1000);
  EXPECT_EQ(current_line(), "一");
  EXPECT_EQ(next_line(), "二");
  EXPECT_EQ(service_.requests().size(), 2u) << "no new search once the song has its file";
}

std::string repeated(std::string_view text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(LyricDownload, SearchesForTheStartOfHugeTags) {
  // A megabyte or more in each tag, in characters of one, three and four bytes: the search takes
  // the first hundred characters of each, never part of one.
  const std::string title = repeated("夜", 400000);
  const std::string artist = repeated("a", 1 << 20);
  const std::string album = repeated("🎵", 300000);
  add_song((dir_.path() / "huge.mp3").string(), title, artist, album);
  start_song(1);
  tick_at(0);
  const std::string words = repeated("夜", 100) + " " + repeated("a", 100);
  EXPECT_EQ(service_.searches(),
            (std::vector<std::string>{words + " " + repeated("🎵", 100), words}));
}

TEST_F(LyricDownload, SearchesAgainWithoutTheAlbumWhenTheFirstPageLacksTheMarker) {
  service_.set_page(kShortSearch, page_linking("/lrc/2.lrc"));
  service_.set_file("/lrc/2.lrc", {200, "[00:02]second"});
  start_the_song(dir_.path());
  tick_at(0);
  EXPECT_EQ(service_.searches(), (std::vector<std::string>{kFullSearch, kShortSearch}));
  EXPECT_EQ(as_text_view(file_load(lyric_file())), "[00:02]second");
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(LyricDownload, AMarkerInLowerCaseEndsTheSearch) {
  // Found with letter case ignored, so no second search; but no line holds it as written.
  service_.set_page(kFullSearch, page_linking("/lrc/1.lrc", "下载lrc歌词"));
  service_.set_page(kShortSearch, page_linking("/lrc/2.lrc"));
  start_the_song(dir_.path());
  tick_at(0);
  EXPECT_EQ(service_.searches(), std::vector<std::string>{kFullSearch});
  EXPECT_TRUE(no_lyric_file_and_no_message());
}

TEST_F(LyricDownload, RefusesALinkThatIsNotAPathOnTheService) {
  // Anything fetched from elsewhere would be saved: this server gives every path a lyric file.
  SearchService elsewhere;
  const std::string host = elsewhere.root().substr(std::string("http://").size());
  const std::string lines[] = {
      page_linking("http://" + host + "/lrc/1.lrc"),
      page_linking("//" + host + "/lrc/1.lrc"),
      page_linking("@" + host + "/lrc/1.lrc"),
      page_linking("lrc/1.lrc"),
      page_linking("/lrc?next=http://" + host + "/lrc/1.lrc"),
      page_linking("/lrc/1.lrc@" + host),
      page_linking("/lrc\\1.lrc"),
      page_linking("/lrc/a b.lrc"),
      page_linking("/lrc/\x01.lrc"),
      page_linking(""),
      // A marker of the link missing.
      "<a>/lrc/1.lrc' }下载LRC歌词</a>",
      "<a>{ 'href':'/lrc/1.lrc 下载LRC歌词</a>",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    SearchService service;
    ::setenv("TAVU_LYRICS_SEARCH_ROOT", service.root().c_str(), 1);
    service.set_page(kFullSearch, line);
    start_the_song(dir_.path());
    tick_at(0);
    EXPECT_EQ(service.requests().size(), 1u) << "the search only";
    EXPECT_TRUE(no_lyric_file_and_no_message());
  }
  EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(LyricDownload, AFailedFetchOfTheLinkWritesNothing) {
  const SearchService::File failures[] = {
      {404, "not found"},
      {500, "server error"},
      {200, ""},
      {200, std::string(2 * 1024 * 1024 + 1, '\n')},
  };
  for (const SearchService::File& failure : failures) {
    SCOPED_TRACE(failure.status);
    service_.set_page(kFullSearch, page_linking("/lrc/1.lrc"));
    service_.set_file("/lrc/1.lrc", failure);
    start_the_song(dir_.path());
    tick_at(0);
    EXPECT_EQ(service_.requests().back(), "/lrc/1.lrc");
    EXPECT_TRUE(no_lyric_file_and_no_message());
    EXPECT_FALSE(window().时钟2->running());
  }
}

TEST_F(LyricDownload, GivesUpOnAServiceThatNeverAnswers) {
  test::SilentServer silent;
  ::setenv("TAVU_LYRICS_SEARCH_ROOT", silent.root().c_str(), 1);
  const ScopedSeam limits(http_get_limits_seam,
                          {.connect_timeout_ms = 3000, .total_timeout_ms = 200});
  start_the_song(dir_.path());
  tick_at(0);
  EXPECT_TRUE(no_lyric_file_and_no_message());
  EXPECT_FALSE(window().时钟2->running());
}

TEST_F(LyricDownload, NoRequestFollowsOneThatHadNoAnswer) {
  // Either bound alone ends the wait; the other would hold the window for minutes.
  using std::chrono::milliseconds;
  const struct {
    const char* name;
    HttpGetLimits limits;
    milliseconds time_limit;
  } cases[] = {
      {"the request's timeout",
       {.connect_timeout_ms = 120000, .total_timeout_ms = 200},
       milliseconds(120000)},
      {"the download's time limit",
       {.connect_timeout_ms = 120000, .total_timeout_ms = 120000},
       milliseconds(200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::SilentServer silent;
    ::setenv("TAVU_LYRICS_SEARCH_ROOT", silent.root().c_str(), 1);
    const ScopedSeam limits(http_get_limits_seam, c.limits);
    const ScopedSeam bounds(lyric_download_bounds_seam, {.time_limit = c.time_limit});
    start_the_song(dir_.path());
    const auto start = std::chrono::steady_clock::now();
    tick_at(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(silent.connections(), 1) << "the first search only";
    EXPECT_TRUE(no_lyric_file_and_no_message());
    EXPECT_FALSE(window().时钟2->running());
  }
}

TEST_F(LyricDownload, AQuitSignalAbandonsItAtOnce) {
  // The check stands in for a quit signal that comes once the service has been reached so often.
  for (const std::size_t reached : {1u, 2u}) {  // at the first search; at the link's fetch
    SCOPED_TRACE(reached);
    SearchService service;
    ::setenv("TAVU_LYRICS_SEARCH_ROOT", service.root().c_str(), 1);
    service.set_page(kFullSearch, page_linking("/lrc/1.lrc"));
    const ScopedSeam bounds(lyric_download_bounds_seam,
                            {.abandoned = [&] { return service.requests().size() >= reached; }});
    start_the_song(dir_.path());
    tick_at(0);
    EXPECT_EQ(service.requests().size(), reached);
    EXPECT_TRUE(no_lyric_file_and_no_message());
    EXPECT_FALSE(window().时钟2->running());
  }

  // A service that never answers, with limits that would hold the window for minutes.
  test::SilentServer silent;
  ::setenv("TAVU_LYRICS_SEARCH_ROOT", silent.root().c_str(), 1);
  const ScopedSeam limits(http_get_limits_seam,
                          {.connect_timeout_ms = 120000, .total_timeout_ms = 120000});
  const ScopedSeam bounds(lyric_download_bounds_seam,
                          {.abandoned = [&] { return silent.connections() > 0; }});
  start_the_song(dir_.path());
  const auto start = std::chrono::steady_clock::now();
  tick_at(0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(silent.connections(), 1);
  EXPECT_TRUE(no_lyric_file_and_no_message());
}

TEST_F(LyricDownload, ItsBoundsHoldWhileTheServiceIsLookedUp) {
  // A service whose name is never found, with limits that would hold the window for minutes.
  ::setenv("TAVU_LYRICS_SEARCH_ROOT", ("http://" + std::string(test::kStalledHost)).c_str(), 1);
  const ScopedSeam limits(http_get_limits_seam,
                          {.connect_timeout_ms = 120000, .total_timeout_ms = 120000});
  const test::StalledLookup* lookup = nullptr;
  const struct {
    const char* name;
    LyricDownloadBounds bounds;
  } cases[] = {
      {"the download's time limit", {.time_limit = std::chrono::milliseconds(200)}},
      {"a quit signal during the lookup", {.abandoned = [&] { return lookup->begun() > 0; }}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::StalledLookup stalled;
    lookup = &stalled;
    const ScopedSeam bounds(lyric_download_bounds_seam, c.bounds);
    start_the_song(dir_.path());
    tick_at(0);
    // The window is back while the lookup still waits: nothing waited for it.
    EXPECT_EQ(stalled.waiting(), stalled.begun());
    EXPECT_LE(stalled.begun(), 1) << "the first search only";
    EXPECT_TRUE(no_lyric_file_and_no_message());
    EXPECT_FALSE(window().时钟2->running());
  }
}

TEST_F(LyricDownload, SavesNoFileLargerThanThePlayerReads) {
  // Each LF of the body becomes CR LF in the file: a body within the download's size limit may
  // make a file the player would pass over, and, as it exists, never fetch again.
  const std::size_t fitting = (kMaxLyricFileBytes - 8) / 2;  // "[00:01]x" and the CR LFs
  const struct {
    std::size_t line_feeds;
    bool saved;
  } cases[] = {{fitting, true}, {fitting + 1, false}};
  service_.set_page(kFullSearch, page_linking("/lrc/1.lrc"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line_feeds);
    std::filesystem::remove(lyric_file());
    messages_.clear();
    service_.set_file("/lrc/1.lrc", {200, "[00:01]x" + std::string(c.line_feeds, '\n')});
    const int row = start_the_song(dir_.path());
    tick_at(0);
    EXPECT_EQ(path_exists(lyric_file()), c.saved);
    if (c.saved) {
      EXPECT_EQ(std::filesystem::file_size(lyric_file()), std::uintmax_t{kMaxLyricFileBytes});
    }
    EXPECT_EQ(messages_.size(), c.saved ? 1u : 0u);
    start_song(row);
    const std::vector<LyricLine> lines =
        c.saved ? std::vector<LyricLine>{{1, "x"}} : std::vector<LyricLine>{};
    EXPECT_EQ(g_lyrics, lines);
  }
}

TEST_F(LyricDownload, FollowsNoRedirectOffTheService) {
  // Another host and another port that would serve a lyric file for any path.
  SearchService other_host("127.0.0.2");
  SearchService other_port;
  service_.set_page(kFullSearch, page_linking("/lrc/1.lrc"));
  service_.set_file("/lrc/2.lrc", {200, "[00:02]moved"});
  const struct {
    const char* name;
    std::string location;
    bool saved;
  } cases[] = {
      {"to another host", other_host.root() + "/evil.lrc", false},
      {"to another port", other_port.root() + "/evil.lrc", false},
      {"on the service", service_.root() + "/lrc/2.lrc", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service_.set_file("/lrc/1.lrc", {302, "", c.location});
    start_the_song(dir_.path());
    tick_at(0);
    EXPECT_EQ(path_exists(lyric_file()), c.saved);
    EXPECT_EQ(messages_.size(), c.saved ? 1u : 0u);
  }
  EXPECT_EQ(as_text_view(file_load(lyric_file())), "[00:02]moved");
  EXPECT_TRUE(other_host.requests().empty());
  EXPECT_TRUE(other_port.requests().empty());
}

TEST_F(LyricDownload, AFailedSaveShowsNoSuccess) {
  service_.set_page(kFullSearch, page_linking("/lrc/1.lrc"));
  // A song whose folder cannot be written, and one whose "folder" is a file.
  const std::filesystem::path read_only = dir_.path() / "read-only";
  std::filesystem::create_directory(read_only);
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  const std::filesystem::path not_a_folder = dir_.write("file", to_bytes("x"));
  std::vector<std::filesystem::path> folders = {not_a_folder};
  if (::access(read_only.c_str(), W_OK) != 0) folders.push_back(read_only);  // not as superuser
  for (const std::filesystem::path& folder : folders) {
    SCOPED_TRACE(folder);
    const size_t searches = service_.searches().size();
    start_the_song(folder);
    tick_at(0);
    EXPECT_EQ(service_.searches().size(), searches + 1);
    EXPECT_EQ(service_.requests().back(), "/lrc/1.lrc");
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(path_exists((folder / "夜曲.lrc").string()));
  }
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_all);
}

TEST_F(LyricDownload, NoSongOrNoServiceMakesNoRequest) {
  service_.set_page(kFullSearch, page_linking("/lrc/1.lrc"));
  const int song = add_song((dir_.path() / "夜曲.mp3").string(), kTitle, kArtist, kAlbum);
  const int pathless = add_song("", kTitle, kArtist, kAlbum);
  const struct {
    const char* name;
    int row;
    bool service;
  } cases[] = {
      {"no current song", 0, true},
      {"a row past the end", pathless + 1, true},
      {"a row without a path", pathless, true},
      {"no service configured", song, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.service) ::unsetenv("TAVU_LYRICS_SEARCH_ROOT");
    start_song(c.row);
    tick_at(0);
    EXPECT_EQ(current_line(), kNotFound);
    EXPECT_FALSE(window().时钟2->running());
  }
  EXPECT_TRUE(service_.requests().empty());
  EXPECT_TRUE(no_lyric_file_and_no_message());
}

TEST_F(LyricDownload, OpensNoMessageWhileItsMessageIsOpen) {
  // A song that starts inside the open message's events, as in continuous play of short songs:
  // its download saves its file but opens no second box, so boxes never nest.
  service_.set_page(kFullSearch, page_linking("/lrc/1.lrc"));
  const std::filesystem::path second = dir_.path() / "二.mp3";
  static int second_row;
  second_row = add_song(second.string(), kTitle, kArtist, kAlbum);
  const ScopedSeam answerer(ui::message_box_answerer_seam,
                            [](const std::string& text, const std::string& title) {
                              messages_.push_back({text, title});
                              if (messages_.size() > 1) return;
                              start_song(second_row);
                              tick_at(0);
                            });
  start_the_song(dir_.path());
  tick_at(0);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(path_exists(lyric_file()));
  EXPECT_TRUE(path_exists(lyric_file_name(second.string())));

  // Once the box is closed, the next download says its message again.
  const std::filesystem::path third = dir_.path() / "三.mp3";
  start_song(add_song(third.string(), kTitle, kArtist, kAlbum));
  tick_at(0);
  EXPECT_TRUE(path_exists(lyric_file_name(third.string())));
  EXPECT_EQ(messages_.size(), 2u);
}

TEST_F(LyricDownload, ASongStartedWhileTheMessageIsOpenKeepsItsLyricTimer) {
  // The message box runs events: a song may start (and start the timer) before it is closed.
  service_.set_page(kFullSearch, page_linking("/lrc/1.lrc"));
  const ScopedSeam answerer(
      ui::message_box_answerer_seam,
      [](const std::string&, const std::string&) { window().时钟2->set_interval_ms(100); });
  start_the_song(dir_.path());
  tick_at(0);
  EXPECT_TRUE(path_exists(lyric_file()));
  EXPECT_TRUE(window().时钟2->running());
}

}  // namespace
}  // namespace tavu
