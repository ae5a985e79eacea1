// A record as one line of its non-empty members, so tests can state a whole expected record and
// a failure shows which members differ.
#pragma once

#include <string>

#include "info/song_info.h"

namespace tavu::test {

// "member=value" for each non-empty member in record order, joined by "|"; the picture as its
// byte count. An empty record gives the empty text.
std::string filled_members(const SongInfo& info);

}  // namespace tavu::test
