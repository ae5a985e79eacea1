// Lyric files: an LRC text file beside each song, named after it, read into timed lines.
#pragma once

#include <string>

namespace tavu {

// The song's path up to and including its last ".", followed by "lrc" ("lrc" alone without ".").
std::string lyric_file_name(const std::string& path);
// Replaces g_lyrics with the lines of the song's lyric file; empty when it has none.
void load_lyric_file(const std::string& song_path);

}  // namespace tavu
