// The song information record that every tag and stream-header reader fills, and the small
// operations the readers share.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/bytes.h"

namespace tavu {

// Texts are UTF-8; an absent value is the empty text.
struct SongInfo {
  std::string artist;
  std::string title;
  std::string album;
  std::string copyright;
  std::string comment;
  std::string track;
  std::string format;
  std::string genre;
  std::string lyrics;
  std::string year;
  std::string url;
  std::string composer;
  std::string sdk_version;
  std::string spare_text;  // no reader fills it
  std::string bit_rate;
  std::string sample_rate;
  std::string channels;
  std::string performer;
  std::string description;
  std::string duration;
  ByteSet picture;
  std::string track_zero_based;

  bool operator==(const SongInfo&) const = default;
};

// Empties every member but `track_zero_based`.
void clear_song_info(SongInfo& info);

// Whole seconds as minutes ":" seconds, each part at least two digits: 65 gives "01:05",
// 6000 gives "100:00", -75 gives "0-1:0-15".
std::string format_duration(std::int32_t seconds);

}  // namespace tavu
