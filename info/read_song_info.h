// The one entry point of the song information readers: a file path in, a filled record out.
#pragma once

#include <stop_token>
#include <string>

#include "info/song_info.h"

namespace tavu {

struct ReadOptions {
  // The MP3 chain pauses 10 ms between some of its readers; tools that measure the readers alone
  // may leave the pauses out.
  bool pause_between_readers = true;
  // Ends the reading at its next read, the file then reading as cut short there; what was read
  // so far is returned. A worker that is asked to stop passes its own.
  std::stop_token stop = {};
};

// Chooses the readers by the path's extension (.mp3, .ape, .flac, .ogg, .wma, letter case
// ignored) and returns what they found; never fails. All the readers of a file share one budget
// (reader_limits.h), so whatever the file states its reading stays bounded. A file whose reading
// runs out of memory gives the record of a file that cannot be opened.
SongInfo read_song_info(const std::string& path, const ReadOptions& options = {});

}  // namespace tavu
