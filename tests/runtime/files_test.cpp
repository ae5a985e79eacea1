// Files and folders by path: writing, removing, creating folders, and listing a folder by pattern.
#include "platform/runtime/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_file.h"

namespace tavu {
namespace {

TEST(Files, SaveRemoveAndCreateFolders) {
  test::TempDir dir;
  const std::string file = (dir.path() / "out.bin").string();
  EXPECT_TRUE(file_save(file, to_bytes("first, longer")));
  EXPECT_TRUE(file_save(file, to_bytes("second")));  // truncated, not overwritten in place
  EXPECT_EQ(file_load(file), to_bytes("second"));
  EXPECT_TRUE(file_remove(file));
  EXPECT_FALSE(file_remove(file));
  EXPECT_FALSE(file_save((dir.path() / "no" / "such" / "folder").string(), to_bytes("x")));

  const std::string deep = (dir.path() / "a" / "b" / "c").string();
  EXPECT_TRUE(folder_create(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(folder_create(deep));                        // already there
  EXPECT_FALSE(file_remove((dir.path() / "a").string()));  // never a folder
}

TEST(Files, FolderFileNamesMatchIgnoringCaseInNameOrder) {
  test::TempDir dir;
  for (const char* name : {"b.mp3", "A.MP3", "c.Mp3", "d.mp3.bak", "e.flac", ".mp3", "中文.mp3"}) {
    dir.write(name, to_bytes("x"));
  }
  std::filesystem::create_directory(dir.path() / "folder.mp3");
  std::filesystem::create_directory(dir.path() / "sub");
  dir.write("sub/deep.mp3", to_bytes("x"));
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.mp3").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.path() / "b.mp3", dir.path() / "link.mp3");

  const std::string folder = dir.path().string();
  EXPECT_EQ(folder_file_names(folder, "*.MP3"),
            (std::vector<std::string>{".mp3", "A.MP3", "b.mp3", "c.Mp3", "link.mp3", "中文.mp3"}));
  EXPECT_EQ(folder_file_names(folder, "*.FLAC"), std::vector<std::string>{"e.flac"});
  EXPECT_EQ(folder_file_names(folder, "?.mp3"),
            (std::vector<std::string>{"A.MP3", "b.mp3", "c.Mp3"}));
  EXPECT_TRUE(folder_file_names(folder + "/missing", "*.mp3").empty());
  EXPECT_TRUE(folder_file_names(folder + "/b.mp3", "*").empty());  // a file is no folder
}

}  // namespace
}  // namespace tavu
