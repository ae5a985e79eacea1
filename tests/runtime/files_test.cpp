// Files and folders by path: saving (created or replaced whole, never left half-written under its
// name), removing, creating folders, and listing a folder by pattern.
#include "platform/runtime/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "tests/support/temp_file.h"

namespace tavu {
namespace {

// Counts every entry in the folder, temporaries included, which is how the tests below check that
// a save leaves nothing behind.
std::size_t entries_in(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(FileSave, CreatesOrReplacesTheWholeFile) {
  test::TempDir dir;
  const std::string path = (dir.path() / "song.lrc").string();
  ASSERT_TRUE(file_save(path, to_bytes("a longer first text")));
  ASSERT_TRUE(file_save(path, to_bytes("short")));
  EXPECT_EQ(as_text_view(file_load(path)), "short");
  // Saving no bytes still leaves a file, and it is an empty one.
  ASSERT_TRUE(file_save(path, {}));
  EXPECT_TRUE(path_exists(path));
  EXPECT_TRUE(file_load(path).empty());
  EXPECT_EQ(entries_in(dir.path()), 1u) << "no temporary file stays behind";
}

TEST(FileSave, AFailureLeavesWhatWasThere) {
  test::TempDir dir;
  // A folder in the file's place, and a path through a file.
  std::filesystem::create_directory(dir.path() / "taken.lrc");
  // A file inside the folder lets the test check that a failed save over the folder keeps what is
  // in it.
  dir.write("taken.lrc/inside", to_bytes("kept"));
  // A path that runs through a regular file cannot be created, so this save must fail as well.
  const std::string through_file = dir.write("file", to_bytes("x")) + "/song.lrc";
  for (const std::string& path : {(dir.path() / "taken.lrc").string(), through_file}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(file_save(path, to_bytes("new")));
  }
  EXPECT_EQ(as_text_view(file_load((dir.path() / "taken.lrc/inside").string())), "kept");
  // The two entries are the folder "taken.lrc" and the file "file".
  EXPECT_EQ(entries_in(dir.path()), 2u) << "no temporary file stays behind";
}

TEST(Files, RemoveAndCreateFolders) {
  test::TempDir dir;
  const std::string file = dir.write("out.bin", to_bytes("x"));
  EXPECT_TRUE(file_remove(file));
  // The second remove fails because the file is already gone.
  EXPECT_FALSE(file_remove(file));

  const std::string deep = (dir.path() / "a" / "b" / "c").string();
  EXPECT_TRUE(folder_create(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(folder_create(deep));                        // already there
  // file_remove refuses a folder even when it exists.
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
  // Only regular files and links to them match: the folder, the FIFO and the file in "sub" are
  // left out. The match ignores letter case, and a name made only of ".mp3" still fits "*.MP3".
  EXPECT_EQ(folder_file_names(folder, "*.MP3"),
            (std::vector<std::string>{".mp3", "A.MP3", "b.mp3", "c.Mp3", "link.mp3", "中文.mp3"}));
  EXPECT_EQ(folder_file_names(folder, "*.FLAC"), std::vector<std::string>{"e.flac"});
  // "?" stands for exactly one character, so ".mp3", "link.mp3" and "中文.mp3" do not match.
  EXPECT_EQ(folder_file_names(folder, "?.mp3"),
            (std::vector<std::string>{"A.MP3", "b.mp3", "c.Mp3"}));
  EXPECT_TRUE(folder_file_names(folder + "/missing", "*.mp3").empty());
  // Listing a path that names a file gives an empty list, as a missing folder does.
  EXPECT_TRUE(folder_file_names(folder + "/b.mp3", "*").empty());  // a file is no folder
}

TEST(FileSave, ANameNearTheFileNameLimitIsSavedAndCleanedUpOnFailure) {
  test::TempDir dir;
  // 246 letters plus ".lrc" make a 250-byte name, close to the 255-byte limit.
  const std::string name = std::string(246, 'n') + ".lrc";  // 250 bytes, the limit being 255
  const std::string path = (dir.path() / name).string();
  ASSERT_TRUE(file_save(path, to_bytes("[00:01]line")));
  EXPECT_EQ(as_text_view(file_load(path)), "[00:01]line");
  EXPECT_EQ(entries_in(dir.path()), 1u) << "no temporary file stays behind";

  std::filesystem::create_directory(dir.path() / (std::string(246, 'f') + ".lrc"));
  EXPECT_FALSE(file_save((dir.path() / (std::string(246, 'f') + ".lrc")).string(), to_bytes("x")));
  // The two entries are the file saved above and the blocking folder, so the failed save left no
  // temporary.
  EXPECT_EQ(entries_in(dir.path()), 2u) << "no temporary file stays behind";
}

// The id of a process that has ended.
pid_t ended_process() {
  // The child exits at once and waitpid reaps it, so the returned id belongs to a process that has
  // ended.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Sets the time `path` (a link itself, not its target) was last changed to two minutes ago.
void make_old(const std::filesystem::path& path) {
  // times[0] is the access time and times[1] the modification time; both are set to 120 seconds
  // ago. AT_SYMLINK_NOFOLLOW changes a link itself rather than its target.
  timespec times[2] = {};
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 120;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Of all the rows, only the first is removed: an old regular file named exactly
// ".tavu-<id>-<number>.part" whose id is that of an ended process. A recent file, a running or
// unreadable id, a folder, a link, or any change to the name keeps it.
TEST(FileSave, RemovesOnlyTheTemporariesThatKilledSavesLeft) {
  test::TempDir dir;
  const std::string ended = std::to_string(ended_process());
  const std::string running = std::to_string(::getpid());
  enum Kind { file, folder, link };
  const struct {
    std::string name;
    Kind kind;
    bool old;
    bool removed;
  } cases[] = {
      {".tavu-" + ended + "-3.part", file, true, true},
      {".tavu-" + ended + "-4.part", file, false, false},  // may be a save in progress elsewhere
      {".tavu-" + running + "-5.part", file, true, false},
      {".tavu-1-6.part", file, true, false},
      {".tavu-" + ended + "-7.part", folder, true, false},
      {".tavu-" + ended + "-8.part", link, true, false},
      // The user's own files, however close their names come.
      {".tavu-" + ended + "-3.part.bak", file, true, false},
      {".tavu-" + ended + "-.part", file, true, false},
      {".tavu-" + ended + "3.part", file, true, false},
      {".tavu-x-3.part", file, true, false},
      {".tavu--3.part", file, true, false},
      {"tavu-" + ended + "-3.part", file, true, false},
      {".tavu-" + ended + "-3.PART", file, true, false},
      {".tavu-99999999999999999999-3.part", file, true, false},
  };
  for (const auto& c : cases) {
    const std::filesystem::path path = dir.path() / c.name;
    if (c.kind == folder) std::filesystem::create_directory(path);
    // The link's relative target is the file the save creates; the check after the save uses
    // symlink_status, so the link is judged by itself either way.
    if (c.kind == link) std::filesystem::create_symlink("song.lrc", path);
    if (c.kind == file) dir.write(c.name, to_bytes("x"));
    // The age is set after the entry is made, since writing would set the time back to now.
    if (c.old) make_old(path);
  }
  // The leftovers are checked only after this save into the same folder.
  ASSERT_TRUE(file_save((dir.path() / "song.lrc").string(), to_bytes("[00:01]line")));
  for (const auto& c : cases) {
    // symlink_status judges a link by the link itself, not by whether its target exists.
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(dir.path() / c.name)),
              !c.removed)
        << c.name;
  }
}

}  // namespace
}  // namespace tavu
