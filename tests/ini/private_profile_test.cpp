// The INI layer as the settings use it: lookups in the private-profile manner, puts that keep
// every other line, files that are not settings files, and writers killed halfway.
#include "platform/ini/private_profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "tests/support/temp_file.h"

namespace tavu {
namespace {

namespace fs = std::filesystem;

// Copies the text byte for byte, so UTF-8 names, CR bytes and a byte-order mark reach the file as
// written.
ByteSet bytes_of(const std::string& text) {
  return ByteSet(text.begin(), text.end());
}

// Reads in binary mode so CRLF ends and a byte-order mark show as stored; a file that cannot be
// opened gives an empty string.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Section and key match ignoring case and surrounding blanks, the first matching section and key
// win, a later section of the same name is never searched, and a line without = is skipped.
TEST(IniGet, FindsSectionsAndKeysAsPrivateProfilesDo) {
  // 10239 ASCII bytes plus one three-byte character; the expected value is the x run alone, so the
  // character is dropped whole, not cut partway.
  const std::string long_value = std::string(10239, 'x') + "中";  // 10242 bytes
  struct Case {
    const char* name;
    std::string file;
    std::string section, key, expected;
  };
  const Case cases[] = {
      {"case and blanks", "[ Settings ]\n  Key\t=  a value  \n", "settings", "KEY", "a value"},
      {"chinese names", "[设置]\n透明度=150\n", "设置", "透明度", "150"},
      {"byte-order mark", "\xEF\xBB\xBF[设置]\n随机播放=真\n", "设置", "随机播放", "真"},
      {"CRLF lines", "[s]\r\na=1\r\nb=2\r\n", "s", "b", "2"},
      {"empty value", "[s]\na=\n", "s", "a", ""},
      {"first key wins", "[s]\na=1\na=2\n", "s", "a", "1"},
      {"first section wins", "[s]\na=1\n[S]\na=2\nb=3\n", "s", "a", "1"},
      {"only the first section is searched", "[s]\na=1\n[s]\nb=3\n", "s", "b", "default"},
      {"key of another section", "[t]\na=1\n", "s", "a", "default"},
      {"key before any section", "a=1\n[s]\n", "s", "a", "default"},
      {"section without its bracket", "[s\na=1\n", "s", "a", "1"},
      {"value holding =", "[s]\na=b=c\n", "s", "a", "b=c"},
      {"line without =", "[s]\na\na=2\n", "s", "a", "2"},
      {"no line end at the end", "[s]\na=1", "s", "a", "1"},
      {"missing section", "", "s", "a", "default"},
      {"long value cut at a character", "[s]\na=" + long_value + "\n", "s", "a",
       std::string(10239, 'x')},
  };
  // All cases rewrite the same config.ini; the last check shows a missing file also gives the
  // fallback.
  test::TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.write("config.ini", bytes_of(c.file));
    EXPECT_EQ(ini_get(path, c.section, c.key, "default"), c.expected) << c.name;
  }
  EXPECT_EQ(ini_get((dir.path() / "missing.ini").string(), "s", "a", "default"), "default");
}

TEST(IniPut, ChangesOneLineAndKeepsTheRest) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nothing: no file yet
    std::string section, key, value, after;
  };
  // Replacing a value rewrites its line as key=value with the file's spelling of the key and no
  // blanks; a new key goes after the last non-blank line of its section, and CRLF ends and a
  // byte-order mark carry over.
  const Case cases[] = {
      {"new file", std::nullopt, "设置", "透明度", "150", "[设置]\n透明度=150\n"},
      {"empty value kept as a key", std::nullopt, "s", "a", "", "[s]\na=\n"},
      {"value replaced in place, the file's key spelling kept",
       "; my notes\n[S]\nx=1\n  A = old \ny=2\n", "s", "a", "new",
       "; my notes\n[S]\nx=1\nA=new\ny=2\n"},
      {"value emptied", "[s]\na=1\n", "s", "a", "", "[s]\na=\n"},
      {"new key after the section's last line", "[s]\nx=1\n\n[t]\ny=2\n", "s", "a", "1",
       "[s]\nx=1\na=1\n\n[t]\ny=2\n"},
      {"new key in a last section without line end", "[s]\nx=1", "s", "a", "1", "[s]\nx=1\na=1"},
      {"new section after a last line without line end", "[t]\ny=2", "s", "a", "1",
       "[t]\ny=2\n[s]\na=1\n"},
      {"CRLF file stays CRLF", "[s]\r\nx=1\r\n", "s", "a", "1", "[s]\r\nx=1\r\na=1\r\n"},
      {"byte-order mark kept", "\xEF\xBB\xBF[s]\na=1\n", "s", "a", "2", "\xEF\xBB\xBF[s]\na=2\n"},
      {"only the first of two sections", "[s]\na=1\n[s]\na=2\n", "S", "A", "3",
       "[s]\na=3\n[s]\na=2\n"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    std::string path = (dir.path() / "config.ini").string();
    // Removed first so a case without `before` really starts with no file.
    fs::remove(path);
    if (c.before) dir.write("config.ini", bytes_of(*c.before));
    EXPECT_TRUE(ini_put(path, c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(contents(path), c.after) << c.name;
    // Reading back after the put checks the written line parses as the same value.
    EXPECT_EQ(ini_get(path, c.section, c.key, "default"), c.value) << c.name;
  }
  // Only config.ini may remain after all the puts, so no temporary file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1)
      << "no file is left beside the settings";
}

TEST(IniPut, RefusesTextsThatWouldBreakTheLines) {
  struct Case {
    std::string section, key, value;
  };
  // Line breaks in any text, = in a key, a key starting with [, ] in a section, an empty key and a
  // blank section are all refused.
  const Case cases[] = {
      {"s", "a", "one\nb=injected"}, {"s", "a", "one\rtwo"}, {"s", "a=b", "1"}, {"s]", "a", "1"},
      {"s\n[t", "a", "1"},           {"s", "", "1"},         {" ", "a", "1"},   {"s", "[a", "1"},
  };
  test::TempDir dir;
  const std::string before = "[s]\na=old\n";
  std::string path = dir.write("config.ini", bytes_of(before));
  for (const Case& c : cases) {
    EXPECT_FALSE(ini_put(path, c.section, c.key, c.value)) << c.section << "|" << c.key;
    // A refused put must leave the file's bytes exactly as before, checked after every case.
    EXPECT_EQ(contents(path), before);
  }
}

// A FIFO, a link to /dev/zero, a folder and a sparse 1 GiB file each give the fallback on a read
// and fail on a put.
TEST(IniFiles, WhatIsNoSettingsFileIsNeitherReadNorReplaced) {
  test::TempDir dir;
  std::string fifo = (dir.path() / "fifo.ini").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string device = (dir.path() / "zero.ini").string();
  fs::create_symlink("/dev/zero", device);
  std::string folder = (dir.path() / "folder.ini").string();
  fs::create_directory(folder);
  std::string huge = dir.write_sparse("huge.ini", bytes_of("[s]\na=1\n"), std::int64_t{1} << 30);
  for (const std::string& path : {fifo, device, folder, huge}) {
    EXPECT_EQ(ini_get(path, "s", "a", "default"), "default") << path;
    EXPECT_FALSE(ini_put(path, "s", "a", "2")) << path;
  }
  // The unchanged size and FIFO type show neither file was replaced by the failed puts.
  EXPECT_EQ(fs::file_size(huge), std::uintmax_t{1} << 30);
  EXPECT_TRUE(fs::is_fifo(fifo));
  // A put into a folder that does not exist fails rather than making it.
  EXPECT_FALSE(ini_put((dir.path() / "no-folder" / "config.ini").string(), "s", "a", "1"));
}

// The put writes through the link: the link stays a link and the target gets the new text while
// keeping the 0640 mode set before the put.
TEST(IniFiles, ALinkedSettingsFileStaysALink) {
  test::TempDir dir;
  std::string target = dir.write("dotfiles/config.ini", bytes_of("[s]\na=1\n"));
  std::string link = (dir.path() / "config.ini").string();
  fs::create_symlink(target, link);
  ::chmod(target.c_str(), 0640);
  ASSERT_TRUE(ini_put(link, "s", "a", "2"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contents(target), "[s]\na=2\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
}

// A link into a dotfiles folder not yet checked out: the file is made where the link points (its
// folder is never made) and the link stays.
TEST(IniFiles, ADanglingLinkIsFollowedToWhereItPoints) {
  // Each case builds a chain of links from config.ini and checks where a put lands.
  struct Case {
    const char* name;
    std::vector<std::string> chain;  // the link's target, then each further link's
    std::string file;                // where the settings end up; empty: the put fails
  };
  const Case cases[] = {
      {"absolute", {"@/dotfiles/config.ini"}, "dotfiles/config.ini"},
      {"relative", {"dotfiles/config.ini"}, "dotfiles/config.ini"},
      {"through a second link", {"dotfiles/next.ini", "config.ini"}, "dotfiles/config.ini"},
      {"into a missing folder", {"missing/config.ini"}, ""},
      {"a loop", {"dotfiles/next.ini", "../config.ini"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    fs::create_directory(dir.path() / "dotfiles");
    fs::path link = dir.path() / "config.ini";
    for (const std::string& target : c.chain) {
      // A leading @ is replaced by the test folder's path, giving an absolute target.
      fs::create_symlink(target.starts_with('@') ? dir.path().string() + target.substr(1) : target,
                         link);
      // Moves `link` to the path just named, so the next target in the chain becomes a link there;
      // in the loop case the second link points back at config.ini.
      link = link.parent_path() / fs::read_symlink(link);
    }
    const std::string path = (dir.path() / "config.ini").string();
    // The put succeeds exactly when the case names a file, and config.ini itself stays a link
    // either way.
    EXPECT_EQ(ini_put(path, "s", "a", "2"), !c.file.empty());
    EXPECT_TRUE(fs::is_symlink(path));
    if (c.file.empty()) {
      // A failed put must not make the missing folder.
      EXPECT_FALSE(fs::exists(dir.path() / "missing"));
      continue;
    }
    const std::string file = (dir.path() / c.file).string();
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(contents(file), "[s]\na=2\n");
    // A file made where a dangling link points gets mode 0600.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
    EXPECT_EQ(ini_get(path, "s", "a", ""), "2");
  }
}

// A settings file whose owner took away its write permission stays as it is, whoever runs the
// player: the mode bits decide, as root may write any file.
TEST(IniFiles, AFileMadeReadOnlyIsLeftUnchanged) {
  struct Case {
    const char* name;
    mode_t mode;
    bool linked;
  };
  // Every mode here lacks the owner's write bit; the last case reaches the file through a link.
  const Case cases[] = {
      {"0444", 0444, false},
      {"0400", 0400, false},
      {"0555", 0555, false},
      {"0444 behind a link", 0444, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string file = dir.write("dotfiles/config.ini", bytes_of("[s]\na=1\n"));
    std::string path = file;
    if (c.linked) {
      path = (dir.path() / "config.ini").string();
      fs::create_symlink(file, path);
    }
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    EXPECT_FALSE(ini_put(path, "s", "a", "2"));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // The same inode shows the file was not replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(contents(file), "[s]\na=1\n");
    EXPECT_EQ(fs::is_symlink(path), c.linked);
    // Only the settings file may remain in its folder, so no temporary file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(file).parent_path()), {}), 1);
  }
}

// What a writer may leave for each key: the value it had, or one the writer puts.
std::string written_value(int round) {
  // Round r gives a digit r % 4, a colon and 2000, 2700, 3400 or 4100 # signs, so each class has
  // its own length and a cut line cannot pass for a whole one.
  return std::to_string(round % 4) + ":" + std::string(2000 + 700 * (round % 4), '#');
}

// Rebuilds the expected value from its leading digit, so any whole value some put wrote is
// accepted and a cut or mixed one is not.
bool is_old_or_written(const std::string& value, const std::string& old) {
  if (value == old) return true;
  return !value.empty() && value == written_value(value[0] - '0');
}

TEST(IniFiles, AWriterKilledAtAnyMomentLeavesAWholeFile) {
  const char* keys[] = {"随机播放", "透明度", "背景图片"};
  // The third old value is the read fallback, since that key is absent until a put adds it.
  const std::string olds[] = {"假", "200", "default"};  // the third key is not there at first
  const std::string original = "; kept\n[设置]\n随机播放=假\n透明度=200\n\n[其他]\nkeep=yes\n";
  test::TempDir dir;
  std::string path = (dir.path() / "config.ini").string();
  // A fixed seed makes the kill delays the same on every run.
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 60; ++trial) {
    dir.write("config.ini", bytes_of(original));
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child puts forever, cycling through the three keys, until the parent kills it.
    if (child == 0) {
      for (int round = 0;; ++round) {
        ini_put(path, "设置", keys[round % 3], written_value(round));
        // The parent reads the end of the pipe as the writer's first put done, so each kill lands
        // amid the writes however slowly this child starts (sanitizers, a busy machine).
        if (round == 0) ::close(started[1]);
      }
    }
    ::close(started[1]);
    char ignored;
    // read returns 0 only once every write end is closed; the parent closed its copy just above,
    // so the end comes from the child after its first put.
    while (::read(started[0], &ignored, 1) > 0) {
    }
    ::close(started[0]);
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 15000)(random));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    // Whenever the kill landed, the lines around the section must be intact and each key must hold
    // its old value or some whole written value.
    std::string text = contents(path);
    ASSERT_TRUE(text.starts_with("; kept\n[设置]\n")) << "trial " << trial << ":\n" << text;
    ASSERT_TRUE(text.ends_with("\n[其他]\nkeep=yes\n")) << "trial " << trial << ":\n" << text;
    for (int k = 0; k < 3; ++k) {
      std::string value = ini_get(path, "设置", keys[k], "default");
      ASSERT_TRUE(is_old_or_written(value, olds[k])) << "trial " << trial << ": " << keys[k];
    }
  }
}

// Only regular files named a dot, the settings file's name, .tavu-new- and six letters or digits
// count as stale temporaries to remove.
TEST(IniFiles, APutRemovesTheTemporariesThatKilledWritersLeftAndNoUsersFile) {
  test::TempDir dir;
  const std::string path = dir.write("config.ini", bytes_of("[设置]\n透明度=200\n"));
  const std::vector<std::string> stale = {".config.ini.tavu-new-Ab3xY9",
                                          ".config.ini.tavu-new-000000"};
  // A user's own files beside the settings, names that mkostemp could make too among them, and
  // names near ours: never touched.
  const std::vector<std::string> others = {
      ".config.ini.backup",          ".config.ini.ORIG01",
      ".config.ini.202405",          ".config.ini.Ab3xY9",
      ".config.ini.tavu-new-Ab3xY",  ".config.ini.tavu-new-Ab3xY90",
      ".config.ini.tavu-new-Ab-xY9", "config.ini.tavu-new-Ab3xY9",
      ".other.ini.tavu-new-Ab3xY9",  ".config.ini.tavu-new-Ab3xY9.part"};
  for (const std::string& name : stale) dir.write(name, bytes_of("[设置]\n透明度=1"));
  for (const std::string& name : others) dir.write(name, bytes_of("x"));
  // Of our name but no regular file: never touched either.
  fs::create_directory(dir.path() / ".config.ini.tavu-new-Folder");
  fs::create_symlink(dir.path() / ".config.ini.backup", dir.path() / ".config.ini.tavu-new-Link01");

  // One put must both sweep the stale files and write the new value.
  ASSERT_TRUE(ini_put(path, "设置", "透明度", "150"));
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
  // Names that differ by one character, a suffix, the leading dot or the base name are kept.
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir.path() / ".config.ini.tavu-new-Folder"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / ".config.ini.tavu-new-Link01"));
  EXPECT_EQ(contents(path), "[设置]\n透明度=150\n");
}

// Counts disk flushes seen through the seam; each check reads and resets it with exchange(0).
std::atomic<int> disk_flushes{0};

TEST(IniPut, ALaterFlushLeavesTheDiskToTheSync) {
  test::TempDir dir;
  const std::string path = (dir.path() / "config.ini").string();
  // Installs the counter as the flush seam for this test.
  const ScopedSeam flushes(disk_flush_seam, [] { ++disk_flushes; });
  ASSERT_TRUE(ini_put(path, "设置", "透明度", "1"));
  EXPECT_EQ(disk_flushes.exchange(0), 2) << "the file and its folder";
  for (int value = 2; value <= 5; ++value) {
    // With DiskFlush::later a put flushes nothing, yet the new value is already readable.
    ASSERT_TRUE(ini_put(path, "设置", "透明度", std::to_string(value), DiskFlush::later));
    EXPECT_EQ(ini_get(path, "设置", "透明度", ""), std::to_string(value));
  }
  EXPECT_EQ(disk_flushes.exchange(0), 0);
  // The sync does the two deferred flushes, file and folder, as the first put did.
  EXPECT_TRUE(small_file_sync(path));
  EXPECT_EQ(disk_flushes.exchange(0), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "no temporary file";
}

}  // namespace
}  // namespace tavu
