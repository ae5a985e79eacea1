// Truncated and corrupted variants of a fixture, for checking that a reader survives any file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/bytes.h"

namespace tavu::test {

// Every prefix of the fixture (evenly spaced when it is long), then copies with bytes flipped,
// set to 0x00 and to 0xFF at seeded random places, deterministic for a given seed.
std::vector<ByteSet> damaged_variants(const ByteSet& original, std::uint32_t seed = 1,
                                      std::size_t corrupted_copies = 200);

}  // namespace tavu::test
