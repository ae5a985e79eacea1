// Checks that hold for every tag reader: what a file that is not its format does to the record,
// and surviving damaged copies of a fixture.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "info/song_info.h"
#include "tests/support/temp_file.h"

namespace tavu::test {

using Reader = bool (*)(const std::string& path, SongInfo& info);

struct ReadResult {
  bool found;
  SongInfo info;
};
ReadResult read_with(Reader reader, const std::string& path);

// A missing path gives false and leaves the record untouched; each named file of `not_ours`, and
// a folder named like the files, gives false with the record cleared. The files are written into
// `dir` under their names; `folder_name` must end in the reader's extension.
void expect_rejects(Reader reader, const TempDir& dir, const std::string& folder_name,
                    std::initializer_list<std::pair<const char*, ByteSet>> not_ours);

// Runs the reader over truncated and corrupted copies of `original`, written as `name`: the
// sanitizer build turns any read past a buffer into a failure.
void read_damaged_variants(Reader reader, const TempDir& dir, const std::string& name,
                           const ByteSet& original);

}  // namespace tavu::test
