/*
 * Reads and writes single key values in INI text held whole in memory. split_lines records each
 * line's offsets, find walks those lines to the first section of the wanted name and the first
 * matching key in it, and put_into edits the text at those offsets. It replaces the key's line,
 * inserts a new key after the section's last non-blank line, or appends a new section. ini_get
 * loads the file under a size cap and cuts long values at a character boundary. ini_put first
 * refuses names or values that would change the line structure, then runs put_into inside
 * small_file_update.
 */
#include "platform/ini/private_profile.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/runtime/small_file.h"
#include "platform/runtime/text.h"

namespace tavu {

namespace {

// 4 << 20 is 4,194,304 bytes, the 4 MiB cap the header names for unreadable files.
constexpr std::int64_t kMaxFileBytes = 4 << 20;  // far beyond any settings file
constexpr std::size_t kMaxValueBytes = 10240;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Only spaces and tabs count as blanks, so "  a b\t" gives "a b"; an all-blank text gives an empty
// view.
std::string_view trim_blanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Both names are trimmed and lower-cased in ASCII, so " Main " matches "main".
bool same_name(std::string_view a, std::string_view b) {
  return text_lower_ascii(trim_blanks(a)) == text_lower_ascii(trim_blanks(b));
}

// One line of the file: its text without the line end, and where the next line starts.
struct Line {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
};

// Offsets index the whole text, so they hold only until that text changes. A leading byte-order
// mark is left out of the first line. A final "\n" adds no empty line, and an unterminated last
// line has next equal to end. For example, "a\r\nb" gives {0,1,3} and {3,4,4}.
std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t begin = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (begin < text.size()) {
    std::size_t newline = text.find('\n', begin);
    std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
    std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    // The end > begin check keeps an empty line from reading the byte before it.
    if (end > begin && text[end - 1] == '\r') --end;
    lines.push_back({begin, end, next});
    begin = next;
  }
  return lines;
}

// The name of a "[section]" line (a missing "]" ends it at the line's end), or nothing.
std::optional<std::string_view> section_name(std::string_view line) {
  line = trim_blanks(line);
  if (!line.starts_with('[')) return std::nullopt;
  line.remove_prefix(1);
  // "[ Main ] x" gives "Main", "[abc" gives "abc" and "[]" gives an empty name.
  return trim_blanks(line.substr(0, line.find(']')));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// The split is at the first "=", so "a = b=c" gives key "a" and value "b=c"; a line with no "=" or
// an empty key is no entry.
std::optional<KeyLine> key_line(std::string_view line) {
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view key = trim_blanks(line.substr(0, equals));
  if (key.empty()) return std::nullopt;
  return KeyLine{key, trim_blanks(line.substr(equals + 1))};
}

// Where a key lives: the first section of that name, the first key of that name in it, and the
// last non-blank line of the section (after which a new key goes).
struct Place {
  std::optional<std::size_t> section;
  std::size_t last_line = 0;
  std::optional<std::size_t> key;
  std::string_view stored_key;
  std::string_view value;
};

// last_line starts at the matched header and moves to each later non-blank line, any text
// included, so a new key goes after the section's last content and before blank lines that follow
// it.
Place find(std::string_view text, const std::vector<Line>& lines, std::string_view section,
           std::string_view key) {
  Place place;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
    if (auto name = section_name(line)) {
      // A header seen after the match ends that section, so later sections of the same name are
      // never searched.
      if (place.section) break;
      if (same_name(*name, section)) place.section = place.last_line = i;
      continue;
    }
    if (!place.section) continue;
    if (!trim_blanks(line).empty()) place.last_line = i;
    auto entry = key_line(line);
    if (entry && same_name(entry->key, key)) {
      place.key = i;
      place.stored_key = entry->key;
      place.value = entry->value;
      break;
    }
  }
  return place;
}

// Steps back while the byte at the cut is a UTF-8 continuation byte (10xxxxxx). For "ab" followed
// by a two-byte character with limit 3, value[3] is a continuation byte, so the cut moves to 2 and
// gives "ab".
std::string_view cut_at_character(std::string_view value, std::size_t limit) {
  if (value.size() <= limit) return value;
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return value.substr(0, cut);
}

// Names and values that would read back as other lines, or as another name, are refused.
bool can_write(std::string_view section, std::string_view key, std::string_view value) {
  auto breaks_line = [](std::string_view s) { return s.find_first_of("\r\n") != s.npos; };
  // A "]" in a section name would end it early, an "=" in a key would split it elsewhere, and a
  // key starting with "[" would read back as a section line.
  return !trim_blanks(section).empty() && !trim_blanks(key).empty() && !breaks_line(section) &&
         !breaks_line(key) && !breaks_line(value) && section.find(']') == section.npos &&
         key.find('=') == key.npos && !trim_blanks(key).starts_with('[');
}

void put_into(std::string& text, std::string_view section, std::string_view key,
              std::string_view value) {
  // The line end of the first line is reused for new lines: "\r\n" when it ends that way,
  // otherwise "\n", also for empty text. The check first_newline != 0 keeps the index from going
  // below 0.
  std::size_t first_newline = text.find('\n');
  std::string eol =
      first_newline != 0 && first_newline != std::string::npos && text[first_newline - 1] == '\r'
          ? "\r\n"
          : "\n";
  std::vector<Line> lines = split_lines(text);
  Place place = find(text, lines, section, key);
  if (place.key) {
    const Line& line = lines[*place.key];
    // The stored spelling of the key is kept and only the value changes. The old line end stays
    // because only begin to end is replaced.
    std::string entry = std::string(place.stored_key) + "=" + std::string(value);
    text.replace(line.begin, line.end - line.begin, entry);
  } else if (place.section) {
    const Line& last = lines[place.last_line];
    // If the last line has a line end, the entry goes after it with its own line end. Otherwise a
    // line end goes before the entry, so "[s]\nk=1" becomes "[s]\nk=1\nkey=v".
    bool ended = last.next > last.end;
    std::string entry = (ended ? "" : eol) + std::string(trim_blanks(key)) + "=" +
                        std::string(value) + (ended ? eol : "");
    text.insert(ended ? last.next : last.end, entry);
  } else {
    // An unterminated last line gets its line end first. Text that is only the byte-order mark
    // counts as empty, so empty text becomes "[s]\nkey=v\n".
    if (!text.empty() && !text.ends_with('\n') && text != kByteOrderMark) text += eol;
    text += "[" + std::string(trim_blanks(section)) + "]" + eol;
    text += std::string(trim_blanks(key)) + "=" + std::string(value) + eol;
  }
}

}  // namespace

std::string ini_get(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& default_value) {
  std::optional<std::string> text = small_file_load(file, kMaxFileBytes);
  if (!text) return default_value;
  Place place = find(*text, split_lines(*text), section, key);
  if (!place.key) return default_value;
  return std::string(cut_at_character(place.value, kMaxValueBytes));
}

bool ini_put(const std::string& file, const std::string& section, const std::string& key,
             const std::string& value, DiskFlush flush) {
  // Refused names or values return before the file is opened, so it is left unchanged.
  if (!can_write(section, key, value)) return false;
  return small_file_update(
      file, kMaxFileBytes,
      [&](std::string& text) {
        put_into(text, section, key, value);
        return true;
      },
      flush);
}

}  // namespace tavu
