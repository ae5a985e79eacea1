// ASF, the container of WMA audio: tags, the first codec's description and the play time, all
// taken from the objects of the Header Object.
#pragma once

#include <string>

#include "info/song_info.h"
#include "platform/runtime/numbered_file.h"

namespace tavu {

// True when the file starts with the Header Object's id, whatever else was found. A missing file
// gives false and leaves `info` untouched; any other file is read into a cleared record.
bool read_asf_info(const std::string& path, SongInfo& info);
// The same on an open file; `info` is emptied whether or not the file is open.
bool read_asf_info(NumberedFile& file, SongInfo& info);

}  // namespace tavu
