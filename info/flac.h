// FLAC: the "fLaC" marker, then metadata blocks up to the one flagged last. The stream information
// block gives the play time, sample rate, channels and compression ratio; the Vorbis comment
// block gives the encoder (vendor) and the tags.
#pragma once

#include <string>

#include "info/song_info.h"
#include "platform/runtime/numbered_file.h"

namespace tavu {

// Fills `info` from the metadata blocks, in file order; a later block overwrites what an earlier
// one wrote. False when the path does not exist (the record untouched), when the file cannot be
// opened or is not FLAC (the record cleared), or when it ends before a block flagged last (what
// was read so far stays).
bool read_flac_info(const std::string& path, SongInfo& info);
// The same on an open file; `info` is emptied whether or not the file is open.
bool read_flac_info(NumberedFile& file, SongInfo& info);

}  // namespace tavu
