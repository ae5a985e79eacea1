// The folders found by the user's environment.
#include "platform/runtime/user_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_file.h"

namespace tavu {
namespace {

// Each test starts from a fresh temporary directory: HOME points at its "home" subpath and
// APPDATA, USERPROFILE and XDG_CONFIG_HOME are unset, so every lookup depends only on what the
// test itself sets.
class UserFolders : public testing::Test {
 protected:
  UserFolders() {
    for (const char* name : {"APPDATA", "USERPROFILE", "XDG_CONFIG_HOME"}) unsetenv(name);
    setenv("HOME", home_.c_str(), 1);
  }
  static void set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

  test::TempDir dir_;
  // Members initialise in declaration order, so home_ can use dir_ only because dir_ is declared
  // first; swapping the two would read a directory not yet made.
  const std::string home_ = (dir_.path() / "home").string();
};

TEST_F(UserFolders, AppdataAndProfile) {
  EXPECT_EQ(appdata_folder(), home_ + "/.config");
  EXPECT_EQ(userprofile_folder(), home_);
  set("XDG_CONFIG_HOME", "/xdg/config/");
  // The trailing slash of "/xdg/config/" is expected to be dropped.
  EXPECT_EQ(appdata_folder(), "/xdg/config");
  set("APPDATA", "/app/data");
  set("USERPROFILE", "/profile");
  // Once set, APPDATA wins over XDG_CONFIG_HOME and USERPROFILE wins over HOME.
  EXPECT_EQ(appdata_folder(), "/app/data");
  EXPECT_EQ(userprofile_folder(), "/profile");
  set("APPDATA", "");  // set but empty counts as unset
  EXPECT_EQ(appdata_folder(), "/xdg/config");
}

TEST_F(UserFolders, MusicFolderFromUserDirsElseMusicInTheProfile) {
  EXPECT_EQ(music_folder(), home_ + "/Music");
  set("USERPROFILE", "/profile");
  EXPECT_EQ(music_folder(), "/profile/Music");

  const std::filesystem::path config = dir_.path() / "config";
  std::filesystem::create_directories(config);
  set("XDG_CONFIG_HOME", config.string());
  struct Case {
    const char* file;
    std::string music;
  };
  // A $HOME entry expands to home_, an absolute path keeps its non-ASCII name but loses its
  // trailing slash, and a file with no XDG_MUSIC_DIR falls back to Music in the USERPROFILE set
  // above.
  const Case cases[] = {
      {"# xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n",
       home_ + "/Musik"},
      {"XDG_MUSIC_DIR=\"/srv/音乐/\"\n", "/srv/音乐"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "/profile/Music"},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // music_folder reads it; each case overwrites the previous one.
    std::ofstream(config / "user-dirs.dirs") << c.file;
    EXPECT_EQ(music_folder(), c.music) << c.file;
  }
}

TEST_F(UserFolders, ProgramFolderIsTheExecutablesUnlessReplaced) {
  char exe[4096] = {};
  // readlink writes no terminator; the zeroed buffer and the size less one keep the result
  // terminated.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  EXPECT_EQ(program_folder(), std::filesystem::path(exe).parent_path().string());
  {
    // Only while the ScopedSeam lives does program_folder return its value; once the block ends,
    // the executable's folder comes back.
    const ScopedSeam elsewhere(program_folder_seam, std::string("/elsewhere"));
    EXPECT_EQ(program_folder(), "/elsewhere");
  }
  EXPECT_EQ(program_folder(), std::filesystem::path(exe).parent_path().string());
}

}  // namespace
}  // namespace tavu
