// Monkey's Audio files and APEv2 tags: the stream header behind a leading ID3v2 tag, and the
// APEv2 tag that ends a file in front of an ID3v1 tag (an MP3 file may carry one too).
#pragma once

#include <string>

#include "info/song_info.h"
#include "platform/runtime/numbered_file.h"

namespace tavu {

// Empties `info`, then fills the play time, channels, sample rate, bits per sample (`bit_rate`)
// and `format` from a Monkey's Audio header and nine texts and the cover picture from an APEv2
// tag. True when the tag's footer was found and its items were read (an item area larger than a
// real tag's is not); false, with `info` untouched, when the path names nothing, and false with
// `info` emptied when the file cannot be opened.
bool read_ape_info(const std::string& path, SongInfo& info);
// The same on an open file; `info` is emptied whether or not the file is open.
bool read_ape_info(NumberedFile& file, SongInfo& info);

}  // namespace tavu
