// The files the readers' benchmark reads: made with the Debian encoders (lame, ffmpeg, flac,
// oggenc) in the mix a music folder holds, some with ID3v2 tags, cover pictures and long texts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavu::bench {

struct FormatFiles {
  std::string format;  // "mp3", "flac", "ogg", "wma"
  std::vector<std::string> paths;
};

// Makes `per_format` files of each format in `dir`, or reuses them when an earlier run left a
// complete set there. Empty when an encoder is missing or fails.
std::vector<FormatFiles> make_reader_corpus(const std::filesystem::path& dir, int per_format);

}  // namespace tavu::bench
