// Ogg Vorbis: the identification header on the first page and the comment header at the start of
// the second give channels, sample rate, encoder and tags; the granule position of the final page
// gives the play time and, with the file's length, the average bit rate.
#pragma once

#include <string>

#include "info/song_info.h"
#include "platform/runtime/numbered_file.h"

namespace tavu {

// Fills `info` from the two header pages and the final page. True for every file that starts
// with "OggS", whatever else was found; false when the path does not exist (the record untouched)
// or when the file cannot be opened or is not Ogg (the record cleared).
bool read_ogg_vorbis_info(const std::string& path, SongInfo& info);
// The same on an open file; `info` is emptied whether or not the file is open.
bool read_ogg_vorbis_info(NumberedFile& file, SongInfo& info);

}  // namespace tavu
