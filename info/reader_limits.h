// How much a reader takes in from a file, whatever the file states. A size field costs nothing to
// write, and a sparse file of gigabytes costs nothing on disk, so a reader that trusted either
// could be made to read for minutes and hold gigabytes; real tags, cover pictures included, stay
// far below these bounds.
#pragma once

#include <cstdint>

namespace tavu {

// The most a reader reads into memory at once for one tag, frame, item area or object. A tag
// read whole and a picture taken from it are held together, so twice this stays well under
// the memory one file may cost.
constexpr std::int64_t kMostTagBytes = std::int64_t{32} << 20;

// A size beyond the bound: what it sizes is passed over, not read.
constexpr bool exceeds_tag_bound(std::int64_t size) {
  return size > kMostTagBytes;
}

}  // namespace tavu
