// tavu-songinfo: prints, for each file given, its song information as one JSON object per line.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "info/read_song_info.h"
#include "info/reader_tables.h"

namespace {

// Writes at most count leading bytes as lowercase hex, high nibble then low nibble, so bytes 0xFF
// 0xD8 become "ffd8"; a shorter or empty set gives a shorter or empty string.
std::string hex_head(const tavu::ByteSet& bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out;
}

// ordered_json keeps insertion order, so every output line lists the keys in this fixed order.
nlohmann::ordered_json to_json(const std::string& path, const tavu::SongInfo& info) {
  nlohmann::ordered_json j;
  j["path"] = path;
  j["artist"] = info.artist;
  j["title"] = info.title;
  j["album"] = info.album;
  j["copyright"] = info.copyright;
  j["comment"] = info.comment;
  j["track"] = info.track;
  j["format"] = info.format;
  j["genre"] = info.genre;
  j["lyrics"] = info.lyrics;
  j["year"] = info.year;
  j["url"] = info.url;
  j["composer"] = info.composer;
  j["sdk_version"] = info.sdk_version;
  j["spare_text"] = info.spare_text;
  j["bit_rate"] = info.bit_rate;
  j["sample_rate"] = info.sample_rate;
  j["channels"] = info.channels;
  j["performer"] = info.performer;
  j["description"] = info.description;
  j["duration"] = info.duration;
  // The picture is reported only by its size and its first 16 bytes in hex.
  j["picture_bytes"] = info.picture.size();
  j["picture_head"] = hex_head(info.picture, 16);
  j["track_zero_based"] = info.track_zero_based;
  return j;
}

// Returns 2 as the exit status for bad arguments; --help prints the same text but exits with 0.
int usage() {
  std::fprintf(stderr, "usage: tavu-songinfo [--no-pause] [--] FILE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tavu::ReadOptions options;
  std::vector<std::string> paths;
  bool options_ended = false;  // by "--": a file may then start with "-"
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A lone "-" counts as a path. Options may follow paths, since each argument is checked until
    // "--" is seen.
    if (options_ended || arg == "-" || !arg.starts_with('-')) {
      paths.emplace_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--no-pause") {
      options.pause_between_readers = false;
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else {
      // An unknown option ends the run before any file is read.
      return usage();
    }
  }
  if (paths.empty()) return usage();

  // The tables are loaded once, before the first file is read.
  tavu::load_reader_tables();
  for (const auto& path : paths) {
    // Invalid UTF-8 in a path or a tag must not stop the listing: replace it in the output.
    std::cout << to_json(path, tavu::read_song_info(path, options))
                     .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
              << '\n';
  }
  // Once the arguments parse, the status is 0; per-file results are not checked here.
  return 0;
}
