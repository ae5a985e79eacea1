#include "player/lyrics/lyric_file.h"

#include <new>
#include <optional>
#include <string_view>

#include "platform/runtime/files.h"
#include "platform/runtime/small_file.h"
#include "platform/runtime/text.h"
#include "player/state.h"

namespace tavu {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Calls `each` with every line of `text`, without its end, in one pass over the text. Lines end in
// CR LF, or in a bare LF as files made on Linux do.
template <typename Each>
void for_each_line(std::string_view text, Each each) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    each(line);
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

// One line "[mm:ss.xx]text": the text after the first tag (later tags and any "]" stay in it, but a
// "]" that ends the line does not), and the time of that tag in whole seconds. A line without text
// gives nothing. Each part is found once, so a line costs its length whatever "]" and ":" it holds.
std::optional<LyricLine> parse_lyric_line(std::string_view line) {
  const std::size_t tag_end = line.find(']');
  if (tag_end == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(tag_end + 1);
  if (rest.ends_with(']')) rest.remove_suffix(1);
  std::string text = text_trim_spaces(rest);
  if (text.empty()) return std::nullopt;

  const std::string trimmed_tag = text_trim_spaces(line.substr(0, tag_end));
  std::string_view tag = trimmed_tag;
  if (!tag.empty()) tag.remove_prefix(1);  // the opening bracket
  // Minutes before the first ":", seconds after it; the number of each ends at the next ":" or
  // any other character that is no digit. A field the tag lacks counts as 0.
  const std::size_t colon = tag.find(':');
  const double minutes = static_cast<double>(value_to_integer(tag));
  const double seconds = colon == std::string_view::npos
                             ? 0
                             : static_cast<double>(value_to_integer(tag.substr(colon + 1)));
  return LyricLine{real_to_int32(minutes * 60 + seconds), std::move(text)};
}

}  // namespace

std::string lyric_file_name(const std::string& path) {
  const std::int64_t dot = text_find_last(path, ".");
  return (dot < 0 ? std::string() : path.substr(0, static_cast<std::size_t>(dot))) + "lrc";
}

std::vector<LyricLine> read_lyric_lines(const std::string& song_path) {
  const std::string name = lyric_file_name(song_path);
  if (!path_exists(name)) return {};
  // A file too large, unreadable or no regular file (a FIFO is never waited on) has no lines.
  const std::optional<std::string> bytes = small_file_load(name, kMaxLyricFileBytes);
  if (!bytes) return {};
  std::vector<LyricLine> lines;
  try {
    std::string text = value_to_text(to_bytes(*bytes));
    if (text.starts_with(kUtf8ByteOrderMark)) text.erase(0, kUtf8ByteOrderMark.size());
    for_each_line(text, [&lines](std::string_view line) {
      if (std::optional<LyricLine> lyric = parse_lyric_line(line)) {
        lines.push_back(std::move(*lyric));
      }
    });
  } catch (const std::bad_alloc&) {
    // Memory ran out on the file's lines: it counts as unreadable.
    return {};
  }
  return lines;
}

void load_lyric_file(const std::string& song_path) {
  g_lyrics.clear();  // the old lines go before the new ones take room
  g_lyrics = read_lyric_lines(song_path);
}

}  // namespace tavu
