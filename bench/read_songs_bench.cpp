// The readers' own share of the player's music-folder scan: read_song_info over the files given,
// in the order given (the scan's), on one thread as the scan runs it, without the pauses that the
// MP3 chain makes between its readers. Prints one line for player_bench.py:
//
//   tavu-read-songs-bench [--rounds R] FILE...
//   -> "files N rounds R median_ms M min_ms A max_ms B"   (the time of one pass over every file)
//
// Files come from the page cache, as they do for a scan soon after the files were last read.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "info/read_song_info.h"
#include "info/reader_tables.h"

int main(int argc, char** argv) {
  int rounds = 10;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--rounds") == 0) {
    rounds = std::max(1, std::atoi(argv[2]));
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--rounds R] FILE...\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> paths(argv + first, argv + argc);
  tavu::load_reader_tables();
  const tavu::ReadOptions no_pauses{.pause_between_readers = false};
  std::vector<double> pass_ms;
  std::size_t titles = 0;  // keeps the reads from being optimised away, and shows they worked
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths) {
      titles += tavu::read_song_info(path, no_pauses).title.empty() ? 0 : 1;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    pass_ms.push_back(took.count());
  }
  std::sort(pass_ms.begin(), pass_ms.end());
  std::printf("files %zu rounds %d median_ms %.2f min_ms %.2f max_ms %.2f titled %zu\n",
              paths.size(), rounds, pass_ms[pass_ms.size() / 2], pass_ms.front(), pass_ms.back(),
              titles / static_cast<std::size_t>(rounds));
}
