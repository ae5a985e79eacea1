/*
 * Formats a SongInfo as one text line that can be compared, by walking a table of pointers to its
 * text members.
 */
#include "tests/support/song_info_text.h"

namespace tavu::test {

std::string filled_members(const SongInfo& info) {
  struct Member {
    const char* name;
    std::string SongInfo::*text;
  };
  // The order of this table is the order of the output; the picture and track_zero_based always
  // come after it.
  static constexpr Member kMembers[] = {
      {"artist", &SongInfo::artist},
      {"title", &SongInfo::title},
      {"album", &SongInfo::album},
      {"copyright", &SongInfo::copyright},
      {"comment", &SongInfo::comment},
      {"track", &SongInfo::track},
      {"format", &SongInfo::format},
      {"genre", &SongInfo::genre},
      {"lyrics", &SongInfo::lyrics},
      {"year", &SongInfo::year},
      {"url", &SongInfo::url},
      {"composer", &SongInfo::composer},
      {"sdk_version", &SongInfo::sdk_version},
      {"spare_text", &SongInfo::spare_text},
      {"bit_rate", &SongInfo::bit_rate},
      {"sample_rate", &SongInfo::sample_rate},
      {"channels", &SongInfo::channels},
      {"performer", &SongInfo::performer},
      {"description", &SongInfo::description},
      {"duration", &SongInfo::duration},
  };
  std::string out;
  auto add = [&](const std::string& name, const std::string& value) {
    // Empty members are left out, and "|" goes only between entries, so title "A" and year "1999"
    // give "title=A|year=1999".
    if (value.empty()) return;
    if (!out.empty()) out += '|';
    out += name + "=" + value;
  };
  for (const auto& m : kMembers) add(m.name, info.*m.text);
  // The picture is reduced to its size, so a three-byte picture appears as "picture=3 bytes".
  if (!info.picture.empty()) add("picture", std::to_string(info.picture.size()) + " bytes");
  add("track_zero_based", info.track_zero_based);
  return out;
}

}  // namespace tavu::test
