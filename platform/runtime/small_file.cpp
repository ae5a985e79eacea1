#include "platform/runtime/small_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tavu {

constinit Seam<void()> disk_flush_seam;

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting a failed close (a write-back error).
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool flush_to_disk(int fd) {
  if (auto* observer = disk_flush_seam.get()) observer();
  return ::fsync(fd) == 0;
}

enum class Loaded { ok, missing, unusable };

Loaded load(const std::string& path, std::int64_t max_bytes, std::string& out, struct stat& st) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return errno == ENOENT ? Loaded::missing : Loaded::unusable;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > max_bytes) {
    return Loaded::unusable;
  }
  out.clear();
  char block[16384];
  for (;;) {
    ssize_t got = ::read(fd.get(), block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Loaded::unusable;
    if (got == 0) return Loaded::ok;
    // The file may have grown since fstat.
    if (static_cast<std::int64_t>(out.size()) + got > max_bytes) return Loaded::unusable;
    out.append(block, static_cast<std::size_t>(got));
  }
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// The file a path names, through any symbolic links, so that a link into another folder (a
// dotfiles checkout) stays a link. A dangling link (its folder not yet checked out) names where
// its chain of links ends; a loop names nothing.
std::filesystem::path link_target(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  std::filesystem::path target = path;
  for (int links = 0; links < 40; ++links) {  // the kernel's own limit
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) return {};
    target = next.is_absolute() ? next : target.parent_path() / next;
    if (::lstat(target.c_str(), &st) != 0)
      return errno == ENOENT ? target : std::filesystem::path();
    if (!S_ISLNK(st.st_mode)) return target;
  }
  return {};
}

// Whether the file's mode bits let this user write it. The bits decide rather than access(),
// which lets root write anything: a settings file its owner made read-only is left as it is.
bool mode_lets_write(const struct stat& st) {
  if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(
      std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  const bool in_group = st.st_gid == ::getegid() || std::ranges::count(groups, st.st_gid) > 0;
  return (st.st_mode & (in_group ? S_IWGRP : S_IWOTH)) != 0;
}

// The name of a temporary file beside `target`, "XXXXXX" standing for mkostemp's six letters
// and digits. The mark tells our files from a user's own beside the target (".config.ini.backup",
// ".config.ini.ORIG01"): only a file with it is ever taken for a stale temporary.
std::string temporary_name(const std::filesystem::path& target) {
  return "." + target.filename().string() + ".tavu-new-XXXXXX";
}

// Whether `name` is one of our temporary names of `target`.
bool is_temporary_name(const std::string& name, const std::filesystem::path& target) {
  const std::string pattern = temporary_name(target);
  const std::size_t stem = pattern.size() - 6;
  return name.size() == pattern.size() && name.compare(0, stem, pattern, 0, stem) == 0 &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
         });
}

// Removes the temporary files of `target` that a writer killed mid-update left: regular files of
// this user with our temporary names. Called under the folder's lock, after this update's own
// temporary file has become the target: every other writer waits for the lock before it makes
// one, so each such file left is stale.
void remove_stale_temporaries(const std::filesystem::path& target, int folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(target.parent_path(), error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    struct stat st {};
    if (is_temporary_name(name, target) &&
        ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid()) {
      ::unlinkat(folder, name.c_str(), 0);
    }
  }
}

// Writes `text` to a new file in `folder` and renames it over `target`.
bool replace(const std::filesystem::path& target, int folder, const std::string& text, mode_t mode,
             DiskFlush flush) {
  std::string temp = (target.parent_path() / temporary_name(target)).string();
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  bool written = ::fchmod(fd.get(), mode) == 0 && write_all(fd.get(), text) &&
                 (flush == DiskFlush::later || flush_to_disk(fd.get())) && fd.close() &&
                 ::rename(temp.c_str(), target.c_str()) == 0;
  if (!written) {
    ::unlink(temp.c_str());
    return false;
  }
  // Makes the rename itself durable; the file is whole either way.
  if (flush == DiskFlush::now) flush_to_disk(folder);
  return true;
}

}  // namespace

std::optional<std::string> small_file_load(const std::string& path, std::int64_t max_bytes) {
  std::string text;
  struct stat st {};
  if (load(path, max_bytes, text, st) != Loaded::ok) return std::nullopt;
  return text;
}

bool small_file_update(const std::string& path, std::int64_t max_bytes,
                       const std::function<bool(std::string&)>& edit, DiskFlush flush) {
  std::filesystem::path target = link_target(path);
  if (target.filename().empty()) return false;
  if (target.parent_path().empty()) target = "." / target;
  Fd folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return false;
  // Best effort: some network file systems refuse the lock, and an update is still whole then.
  int locked;
  while ((locked = ::flock(folder.get(), LOCK_EX)) != 0 && errno == EINTR) {
  }

  std::string text;
  struct stat st {};
  mode_t mode = S_IRUSR | S_IWUSR;  // a new settings file is the user's own
  switch (load(target.string(), max_bytes, text, st)) {
    case Loaded::unusable:
      return false;
    case Loaded::missing:
      text.clear();
      break;
    case Loaded::ok:
      // The rename would replace a read-only file in a writable folder all the same.
      if (!mode_lets_write(st)) return false;
      mode = st.st_mode & 07777;
      break;
  }
  if (!edit(text) || !replace(target, folder.get(), text, mode, flush)) return false;
  // Without the lock another writer's file in progress could look stale.
  if (locked == 0) remove_stale_temporaries(target, folder.get());
  return true;
}

bool small_file_sync(const std::string& path) {
  const std::filesystem::path target = link_target(path);
  Fd file(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  const std::filesystem::path folder_path =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  Fd folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return file.get() >= 0 && folder.get() >= 0 && flush_to_disk(file.get()) &&
         flush_to_disk(folder.get());
}

}  // namespace tavu
