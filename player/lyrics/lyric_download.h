// Lyric download: a song without a lyric file gets one from the lyrics search service, saved
// beside the song under its lyric file name.
#pragma once

#include <string>

namespace tavu {

// The scheme, host and optional port of the lyrics search service, with no trailing "/", from the
// environment variable TAVU_LYRICS_SEARCH_ROOT. There is no built-in service: empty when unset.
std::string lyrics_search_root();

// Searches the service for playlist row `row` (1-based) by title, artist and album, then by title
// and artist, fetches the LRC file the result page links to and saves it beside the song, then
// tells the user. Blocks until its requests are done; without a song, a service or a usable
// result it makes no file and says nothing.
void download_lyrics(int row);

}  // namespace tavu
