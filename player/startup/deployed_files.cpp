#include "player/startup/deployed_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/runtime/small_file.h"

namespace tavu {

namespace {

// A file by its device and inode: the one this run wrote is known apart from any other put under
// its name meanwhile.
struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};

// The "user.dll" of this run, from its start to its close, and its path.
std::optional<FileId> g_deployed;
std::string g_deployed_path;

// The regular file at `path` (no link), when it holds exactly our bytes.
std::optional<FileId> ours_at(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const ByteSet& bytes = user_file_bytes();
  const std::optional<std::string> text =
      small_file_load(path, static_cast<std::int64_t>(bytes.size()));
  if (!text || to_bytes(*text) != bytes) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// Writes the file at `path` where there is none: a user's file of that name is never replaced.
std::optional<FileId> write_new(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return std::nullopt;
  const ByteSet& bytes = user_file_bytes();
  struct stat st {};
  // 54 bytes go in one write; a short one (a full disk) is a failure.
  bool written = ::fstat(fd, &st) == 0 &&
                 ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  written = ::close(fd) == 0 && written;
  if (written) return FileId{st.st_dev, st.st_ino};
  ::unlink(path.c_str());
  return std::nullopt;
}

// Removes the file at `path` when it is still the one this run has; from then on the run has none.
void remove_if_ours(const std::string& path) {
  if (g_deployed && ours_at(path) == g_deployed) ::unlink(path.c_str());
  g_deployed.reset();
}

// An exit() that skips the shut-down (Qt's end of the process when the X server goes away, from
// inside the event loop) still removes the file. After a normal close the run has none left.
void remove_at_exit() {
  if (g_deployed) remove_if_ours(g_deployed_path);
}

}  // namespace

const ByteSet& user_file_bytes() {
  // "[记忆音量]\r\n大小=\r\n[频谱设置]\r\n颜色=16776960\r\n密度=2\r\n" in GBK.
  static const ByteSet bytes = to_bytes(
      "[\xBC\xC7\xD2\xE4\xD2\xF4\xC1\xBF]\r\n"
      "\xB4\xF3\xD0\xA1=\r\n"
      "[\xC6\xB5\xC6\xD7\xC9\xE8\xD6\xC3]\r\n"
      "\xD1\xD5\xC9\xAB=16776960\r\n"
      "\xC3\xDC\xB6\xC8=2\r\n");
  return bytes;
}

bool deploy_user_file(const std::string& folder) {
  const std::string path = folder + "/" + kUserFileName;
  // One that a killed run left is ours by its bytes; any other file of that name is the user's.
  g_deployed = ours_at(path);
  if (!g_deployed) g_deployed = write_new(path);
  if (!g_deployed) return false;
  g_deployed_path = path;
  [[maybe_unused]] static const int hooked = std::atexit(remove_at_exit);
  return true;
}

void remove_user_file(const std::string& folder) {
  remove_if_ours(folder + "/" + kUserFileName);
}

}  // namespace tavu
