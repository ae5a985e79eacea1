// Lyric download: a song without a lyric file gets one from the lyrics search service, saved
// beside the song under its lyric file name.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/runtime/seam.h"
#include "platform/ui/quit_signals.h"

namespace tavu {

// The scheme, host and optional port of the lyrics search service, with no trailing "/", from the
// environment variable TAVU_LYRICS_SEARCH_ROOT. There is no built-in service: empty when unset.
std::string lyrics_search_root();

// What bounds one download, which holds the UI thread: the time all its requests together may
// take, and a check whose true abandons it at once.
struct LyricDownloadBounds {
  std::chrono::milliseconds time_limit{5000};
  std::function<bool()> abandoned = ui::quit_signal_received;
};

// The bounds of later downloads in place of the defaults (tests shorten the time and stand in for
// the signals). `abandoned` is asked on the downloading thread, within the download.
extern Seam<LyricDownloadBounds> lyric_download_bounds_seam;

// Searches the service for playlist row `row` (1-based) by title, artist and album, then by title
// and artist (the first 100 characters of each), fetches the LRC file the result page links to and
// saves it beside the song, then tells the user, unless the message of an earlier download is
// still open. Blocks until its requests are done, within the bounds' time; a request that finds
// the service unreachable ends the download. Without a song, a service or a usable result, with a
// file larger than the player reads, or when abandoned, it makes no file and says nothing.
void download_lyrics(int row);

}  // namespace tavu
