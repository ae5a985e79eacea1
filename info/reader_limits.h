// How much a reader takes in from a file, whatever the file states. A size field costs nothing to
// write, and a sparse file of gigabytes costs nothing on disk, so a reader that trusted either
// could be made to read for minutes and hold gigabytes; real tags, cover pictures included, stay
// far below these bounds. A file made of many pieces, each within its bound, is bounded as a
// whole by the budget every reading of a file gets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <utility>

#include "platform/runtime/read_budget.h"

namespace tavu {

// The most a reader reads into memory at once for one tag, frame, item area or object. A tag
// read whole and a picture taken from it are held together, so twice this stays well under
// the memory one file may cost.
constexpr std::int64_t kMostTagBytes = std::int64_t{32} << 20;

// A size beyond the bound: what it sizes is passed over, not read.
constexpr bool exceeds_tag_bound(std::int64_t size) {
  return size > kMostTagBytes;
}

// The most one reading of a file takes in from the disk, all its readers together: a tag with a
// large cover picture, and an APEv2 tag besides, fit with room to spare.
constexpr std::int64_t kMostFileReadBytes = std::int64_t{64} << 20;
// What each read costs at least, whatever it takes in: a walk over millions of tiny pieces (empty
// comments, zero-length frames, object headers) spends the budget as a large read would. Real
// tags make a few thousand reads at most.
constexpr std::int64_t kLeastReadCost = 64;

// The budget a reading of one file starts with; `stop` ends it at the next read.
inline ReadBudget reader_budget(std::stop_token stop = {}) {
  return ReadBudget(kMostFileReadBytes, kLeastReadCost, std::move(stop));
}

// The most a reader keeps of one text field, in UTF-8 bytes: far above any real tag's text (a
// long comment or lyrics run to a few kilobytes), far below what a size field can state.
constexpr std::size_t kMostKeptTextBytes = std::size_t{64} << 10;

}  // namespace tavu
