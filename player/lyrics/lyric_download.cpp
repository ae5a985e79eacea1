#include "player/lyrics/lyric_download.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "info/text_conversions.h"
#include "platform/net/http_get.h"
#include "platform/net/percent_encode.h"
#include "platform/runtime/files.h"
#include "platform/runtime/text.h"
#include "platform/runtime/utf8.h"
#include "player/lyrics/lyric_file.h"
#include "player/lyrics/text_between.h"
#include "player/startup/notice.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

constinit Seam<LyricDownloadBounds> lyric_download_bounds_seam;

namespace {

const LyricDownloadBounds& bounds() {
  return lyric_download_bounds_seam.value();
}

// What the service's result page marks a found lyric with, and how it writes the link.
constexpr std::string_view kFoundMarker = "下载LRC歌词";
constexpr std::string_view kLinkStart = "{ 'href':'";
constexpr std::string_view kLinkEnd = "' }";

// Titles, artists and albums run to a few dozen characters, but a tag may hold megabytes: the
// search takes the first characters of each, so the request stays small whatever the tags hold.
constexpr std::size_t kSearchWordCharacters = 100;

// Whether one of the download's messages is open. Its box runs events, among them the next song's
// lyric timer: a download that ends meanwhile saves its file but opens no second box, so boxes
// never pile up inside one another however fast songs follow.
bool g_message_open = false;

// The requests of one download: paths on the service's root, all within one deadline, and none
// after one that found the service unreachable or was abandoned. Redirects stay on the root, so a
// link that passed the check below is fetched from there alone.
class ServiceRequests {
 public:
  explicit ServiceRequests(std::string root)
      : root_(std::move(root)),
        bounds_{std::chrono::steady_clock::now() + bounds().time_limit, bounds().abandoned} {}

  // The body of a 2xx response to root + path; empty on any failure.
  ByteSet get(const std::string& path) {
    if (ended_) return {};
    HttpGetResult result = http_get_bounded(root_ + path, bounds_);
    ended_ = result.outcome == HttpGetOutcome::unreachable ||
             result.outcome == HttpGetOutcome::abandoned;
    return std::move(result.body);
  }
  bool abandoned() const { return bounds_.abandoned && bounds_.abandoned(); }

 private:
  std::string root_;
  HttpGetBounds bounds_;
  bool ended_ = false;
};

// The result page of a search, as text. The words come from the song's tags: percent-encoded,
// they stay one query value whatever they hold.
std::string search_page(ServiceRequests& requests, const std::string& words) {
  const ByteSet page = requests.get("/search/lrc?key=" + percent_encode(words));
  return utf16_to_local_text(utf8_to_utf16(page));
}

// The first line of the page that holds the marker as written (the empty text when none does),
// when the page holds it in any letter case; nothing when the page lacks it.
std::optional<std::string> marked_line(const std::string& page) {
  if (text_find(page, kFoundMarker, 1, true) < 0) return std::nullopt;
  for (const std::string& line : text_split(page, "\r\n")) {
    if (text_find(line, kFoundMarker) > 0) return line;
  }
  return std::string();
}

// The link comes from a page of the network: it may only name a path on the service's own host,
// never another host ("//host", "user@host", a scheme) or a malformed request.
bool is_path_on_root(std::string_view link) {
  if (!link.starts_with('/') || link.starts_with("//")) return false;
  if (link.find("://") != std::string_view::npos) return false;
  for (const char ch : link) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= ' ' || c == 0x7F || c == '@' || c == '\\') return false;
  }
  return true;
}

// The first `count` characters of `text` (all of it when shorter), cut between two characters.
std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  char32_t skipped = 0;
  for (std::size_t n = 0; n < count && end < text.size(); ++n) utf8_decode_next(text, end, skipped);
  return text.substr(0, end);
}

// The cell of `row` and `column` as a word of the search.
std::string search_word(const ui::SuperlistboxEx& list, int row, int column) {
  return std::string(first_characters(list.cell_text(row, column), kSearchWordCharacters));
}

// Lyric files end their lines in CR LF: a bare LF gets its CR, an existing CR LF is kept.
ByteSet with_crlf_line_ends(const ByteSet& body) {
  ByteSet out;
  out.reserve(body.size() + body.size() / 16);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\n' && (i == 0 || body[i - 1] != '\r')) out.push_back('\r');
    out.push_back(body[i]);
  }
  return out;
}

// The message of a saved file, unless one of the download's messages is open already.
void tell_saved(const std::string& path) {
  if (g_message_open) return;
  g_message_open = true;
  show_notice("已成功下载歌词文件:\r\n" + path);
  g_message_open = false;
}

}  // namespace

std::string lyrics_search_root() {
  const char* root = std::getenv("TAVU_LYRICS_SEARCH_ROOT");
  return root ? root : "";
}

void download_lyrics(int row) {
  const MainWindow* m = main_window();
  const std::string root = lyrics_search_root();
  // Once the shut-down has begun nothing new starts: the fade's waits run the lyric timer.
  if (!m || root.empty() || g_shutting_down) return;
  const ui::SuperlistboxEx& list = *m->超级列表框EX1;
  const std::string path = list.cell_text(row, 2);
  if (path.empty()) return;  // no such row: no song to search for
  const std::string title = search_word(list, row, 3);
  const std::string artist = search_word(list, row, 4);
  const std::string album = search_word(list, row, 5);

  ServiceRequests requests(root);
  std::optional<std::string> line =
      marked_line(search_page(requests, title + " " + artist + " " + album));
  if (!line) line = marked_line(search_page(requests, title + " " + artist));
  if (!line || line->empty()) return;
  const std::string link = text_between(kLinkStart, kLinkEnd, *line);
  if (!is_path_on_root(link)) return;

  const ByteSet body = requests.get(link);
  // A quit signal that came as the last bytes did still leaves no file and no message.
  if (body.empty() || requests.abandoned()) return;
  const ByteSet lyrics = with_crlf_line_ends(body);
  // A file the player would not read is not saved: without a file, a later start searches again.
  if (static_cast<std::int64_t>(lyrics.size()) > kMaxLyricFileBytes) return;
  if (!file_save(lyric_file_name(path), lyrics)) return;
  tell_saved(path);
}

}  // namespace tavu
