// Saving a file: created or replaced whole, never left half-written under its name.
#include "platform/runtime/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "tests/support/temp_file.h"

namespace tavu {
namespace {

std::size_t entries_in(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(FileSave, CreatesOrReplacesTheWholeFile) {
  test::TempDir dir;
  const std::string path = (dir.path() / "song.lrc").string();
  ASSERT_TRUE(file_save(path, to_bytes("a longer first text")));
  ASSERT_TRUE(file_save(path, to_bytes("short")));
  EXPECT_EQ(as_text_view(file_load(path)), "short");
  ASSERT_TRUE(file_save(path, {}));
  EXPECT_TRUE(path_exists(path));
  EXPECT_TRUE(file_load(path).empty());
  EXPECT_EQ(entries_in(dir.path()), 1u) << "no temporary file stays behind";
}

TEST(FileSave, AFailureLeavesWhatWasThere) {
  test::TempDir dir;
  // A folder in the file's place, and a path through a file.
  std::filesystem::create_directory(dir.path() / "taken.lrc");
  dir.write("taken.lrc/inside", to_bytes("kept"));
  const std::string through_file = dir.write("file", to_bytes("x")) + "/song.lrc";
  for (const std::string& path : {(dir.path() / "taken.lrc").string(), through_file}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(file_save(path, to_bytes("new")));
  }
  EXPECT_EQ(as_text_view(file_load((dir.path() / "taken.lrc/inside").string())), "kept");
  EXPECT_EQ(entries_in(dir.path()), 2u) << "no temporary file stays behind";
}

}  // namespace
}  // namespace tavu
