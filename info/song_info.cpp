/*
 * Resets a record while carrying one field across it, and writes a count of seconds as clock text.
 */
#include "info/song_info.h"

namespace tavu {

void clear_song_info(SongInfo& info) {
  // The field is moved out before the reset and back after it, so it survives the reset.
  std::string keep = std::move(info.track_zero_based);
  info = SongInfo{};
  info.track_zero_based = std::move(keep);
}

std::string format_duration(std::int32_t seconds) {
  std::int32_t minutes = seconds / 60;
  std::int32_t rest = seconds - 60 * minutes;
  auto part = [](std::int32_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
  return part(minutes) + ":" + part(rest);
}

}  // namespace tavu
