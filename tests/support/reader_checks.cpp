/*
 * Checks shared by the tag readers: each receives the reader as a plain function pointer and
 * writes its input files into a TempDir.
 */
#include "tests/support/reader_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/damage.h"
#include "tests/support/song_info_text.h"

namespace tavu::test {

ReadResult read_with(Reader reader, const std::string& path) {
  ReadResult r{false, {}};
  r.found = reader(path, r.info);
  return r;
}

void expect_rejects(Reader reader, const TempDir& dir, const std::string& folder_name,
                    std::initializer_list<std::pair<const char*, ByteSet>> not_ours) {
  SongInfo info;
  info.title = "kept";
  info.track_zero_based = "0";
  // The preset title must survive, so a reader may not touch the record before it finds the file.
  EXPECT_FALSE(reader((dir.path() / ("missing-" + folder_name)).string(), info));
  EXPECT_EQ(info.title, "kept");

  auto check_cleared = [&](const std::string& path) {
    SCOPED_TRACE(path);
    info.title = "stale";
    EXPECT_FALSE(reader(path, info));
    // Every member but track_zero_based, which holds "0" here, must end up empty; setting title to
    // "stale" first shows that the reader clears it.
    EXPECT_EQ(filled_members(info), "track_zero_based=0");
  };
  for (const auto& [name, bytes] : not_ours) check_cleared(dir.write(name, bytes));
  std::filesystem::create_directory(dir.path() / folder_name);
  check_cleared((dir.path() / folder_name).string());
}

void read_damaged_variants(Reader reader, const TempDir& dir, const std::string& name,
                           const ByteSet& original) {
  for (const auto& variant : damaged_variants(original)) {
    SongInfo info;
    // The result is ignored: this passes as long as each read ends without a crash or a sanitizer
    // report.
    reader(dir.write(name, variant), info);
  }
}

}  // namespace tavu::test
