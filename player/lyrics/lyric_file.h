// Lyric files: an LRC text file beside each song, named after it, read into timed lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/state.h"

namespace tavu {

// Lyric files come from anywhere: no more is read than a real one ever holds (a few kilobytes, a
// few hundred with a timestamp per word), so a huge or endless file never fills the memory. A
// larger file has no lines, and a download that would make one saves nothing.
inline constexpr std::int64_t kMaxLyricFileBytes = 2 << 20;

// The song's path up to and including its last ".", followed by "lrc" ("lrc" alone without ".").
std::string lyric_file_name(const std::string& path);
// The lines of the song's lyric file; none when it has none. Safe on any thread.
std::vector<LyricLine> read_lyric_lines(const std::string& song_path);
// Replaces g_lyrics with the lines of the song's lyric file; empty when it has none.
void load_lyric_file(const std::string& song_path);

}  // namespace tavu
