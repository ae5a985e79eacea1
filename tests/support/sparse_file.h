// Large test files whose middle does not matter: the head and the tail are written and the rest
// is left as a hole, so a file of gigabytes costs no disk space.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/bytes.h"
#include "tests/support/temp_file.h"

namespace tavu::test {

// A file of `size` bytes in `dir`: `head` at the start, `tail` at the end, zeros between.
// Returns the full path.
std::string write_sparse(const TempDir& dir, const std::string& name, const ByteSet& head,
                         std::int64_t size, const ByteSet& tail = {});

}  // namespace tavu::test
