// The five members a stream-header reader fills, gathered so a test compares them in one line
// and a failure prints all five.
#pragma once

#include <ostream>
#include <string>

#include "info/song_info.h"

namespace tavu::test {

struct StreamMembers {
  std::string format, channels, bit_rate, sample_rate, duration;
  bool operator==(const StreamMembers&) const = default;
};

inline StreamMembers stream_members(const SongInfo& info) {
  return {info.format, info.channels, info.bit_rate, info.sample_rate, info.duration};
}

inline std::ostream& operator<<(std::ostream& out, const StreamMembers& m) {
  return out << "{format \"" << m.format << "\", channels \"" << m.channels << "\", bit_rate \""
             << m.bit_rate << "\", sample_rate \"" << m.sample_rate << "\", duration \""
             << m.duration << "\"}";
}

}  // namespace tavu::test
