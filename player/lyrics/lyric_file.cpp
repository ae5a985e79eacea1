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
// Lyric files come from anywhere: read no more than a real one ever holds (a few kilobytes, a few
// hundred with a timestamp per word), so a huge or endless file never fills the memory.
constexpr std::int64_t kMaxLyricFileBytes = 2 << 20;

// The lines of a lyric file. Lines end in CR LF, or in a bare LF as files made on Linux do.
std::vector<std::string> lyric_lines(std::string_view text) {
  std::vector<std::string> lines = text_split(text, "\n");
  for (std::string& line : lines) {
    if (line.ends_with('\r')) line.pop_back();
  }
  return lines;
}

// One line "[mm:ss.xx]text": the text after the first tag (later tags and any "]" stay in it), and
// the time of that tag in whole seconds. A line without text gives nothing.
std::optional<LyricLine> parse_lyric_line(std::string_view line) {
  const std::vector<std::string> pieces = text_split(line, "]");
  std::string text;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    if (i > 1) text += "]";
    text += pieces[i];
  }
  text = text_trim_spaces(text);
  if (text.empty()) return std::nullopt;

  std::string tag = text_trim_spaces(pieces.front());
  if (!tag.empty()) tag.erase(0, 1);  // the opening bracket
  // A field the tag lacks (no ":", an empty tag) counts as 0.
  const std::vector<std::string> fields = text_split(tag, ":");
  const double minutes = fields.empty() ? 0 : static_cast<double>(value_to_integer(fields[0]));
  const double seconds = fields.size() < 2 ? 0 : static_cast<double>(value_to_integer(fields[1]));
  return LyricLine{real_to_int32(minutes * 60 + seconds), std::move(text)};
}

}  // namespace

std::string lyric_file_name(const std::string& path) {
  const std::int64_t dot = text_find_last(path, ".");
  return (dot < 0 ? std::string() : path.substr(0, static_cast<std::size_t>(dot))) + "lrc";
}

void load_lyric_file(const std::string& song_path) {
  g_lyrics.clear();
  const std::string name = lyric_file_name(song_path);
  if (!path_exists(name)) return;
  // A file too large, unreadable or no regular file (a FIFO is never waited on) has no lines.
  const std::optional<std::string> bytes = small_file_load(name, kMaxLyricFileBytes);
  if (!bytes) return;
  try {
    std::string text = value_to_text(to_bytes(*bytes));
    if (text.starts_with(kUtf8ByteOrderMark)) text.erase(0, kUtf8ByteOrderMark.size());
    for (const std::string& line : lyric_lines(text)) {
      if (std::optional<LyricLine> lyric = parse_lyric_line(line)) g_lyrics.push_back(*lyric);
    }
  } catch (const std::bad_alloc&) {
    // Memory ran out on the file's lines: it counts as unreadable.
    g_lyrics.clear();
  }
}

}  // namespace tavu
