// How the readers that empty the record (Monkey's Audio, FLAC, Ogg Vorbis, ASF) start on a path.
#pragma once

#include <string>

#include "info/song_info.h"
#include "platform/runtime/numbered_file.h"

namespace tavu {

using FileReader = bool (*)(NumberedFile& file, SongInfo& info);

// Opens `path`, with the budget of one file's reading, and runs `read`, which empties the record
// before it reads. When the path cannot be opened as a file, a path that names nothing leaves the
// record untouched and any other (a folder, a FIFO, an unreadable file) empties it; both give
// false.
bool read_clearing(const std::string& path, SongInfo& info, FileReader read);

}  // namespace tavu
