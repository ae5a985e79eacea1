// The media length query on each file given: the length it reports and the time it took. Run it
// under farm-bench for the process's time and peak memory on one file at a time:
//
//   farm-bench -n 5 -- build/bench/tavu-media-bench FILE
//
// Goal: every call within about 2 s and 64 MB whatever the file. Files that used to break those
// bounds: a zero-filled 1 GB file named .mp3 (truncate -s 1G zero.mp3), a link named .mp3 to
// /dev/zero, a FIFO named .mp3, and a small WavPack file whose APEv2 tag states a field of
// 1.1 GB (the peak shows in VmPeak rather than in resident memory).
#include <chrono>
#include <cstdio>

#include "platform/media/media_play.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    auto start = std::chrono::steady_clock::now();
    int seconds = tavu::media_length_seconds(argv[i]);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%8d s %10.1f ms  %s\n", seconds, took.count(), argv[i]);
  }
}
