#include "platform/runtime/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <glob.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/runtime/numbered_file.h"

namespace tavu {

bool path_exists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return true;
  if (path.find_first_of("*?") == std::string::npos) return false;
  glob_t found{};
  bool any =
      ::glob(path.c_str(), GLOB_NOSORT | GLOB_NOESCAPE, nullptr, &found) == 0 && found.gl_pathc > 0;
  ::globfree(&found);
  return any;
}

ByteSet file_load(const std::string& path) {
  NumberedFile file(path);
  return file.read(file.size());
}

namespace {

// A save's temporary file is named ".tavu-PID-N.part": the mark, the id of the process that made
// it and a number of its own.
constexpr std::string_view kTemporaryMark = ".tavu-";
constexpr std::string_view kTemporaryEnd = ".part";
// A temporary file left this long unchanged is no save in progress, wherever its process runs.
constexpr std::time_t kStaleSeconds = 60;

// The folder part of `path`, with its "/"; empty for a path without one.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The process id in a temporary file's name; 0 for any other name.
pid_t temporary_owner(std::string_view name) {
  if (!name.starts_with(kTemporaryMark) || !name.ends_with(kTemporaryEnd)) return 0;
  name.remove_prefix(kTemporaryMark.size());
  name.remove_suffix(kTemporaryEnd.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return 0;
  const auto all_digits = [](std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!all_digits(name.substr(0, dash)) || !all_digits(name.substr(dash + 1))) return 0;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
  return error == std::errc() && end == name.data() + dash ? pid : 0;
}

// Removes from `folder` the temporary files of saves that were killed before their rename: those
// whose process no longer runs here and that have not changed for a while. A process that runs,
// whatever it is, keeps its files (its id may have been reused; they go once it ends); so does a
// recent file, which may be a save in progress on a shared folder. Regular files only.
void remove_stale_temporaries(const std::string& folder) {
  DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
  if (entries == nullptr) return;
  const int fd = ::dirfd(entries);
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(entries)) {
    const pid_t owner = temporary_owner(entry->d_name);
    if (owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        now - st.st_mtime >= kStaleSeconds) {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

// Opens a new file for writing under a short hidden name in the folder of `path`: a name built
// from the target's would break the file-name limit when the target's is near it. O_EXCL never
// writes through a file or link found there; a name left by an earlier process of the same id is
// passed over. The name chosen goes to `temp`; -1 when none could be made.
int open_temporary_beside(const std::string& path, std::string& temp) {
  static std::atomic<unsigned> serial{0};
  const std::string folder = folder_of(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" +
           std::to_string(serial++) + std::string(kTemporaryEnd);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool file_save(const std::string& path, const ByteSet& bytes) {
  std::string temp;
  const int fd = open_temporary_beside(path, temp);
  if (fd < 0) return false;
  bool written = true;
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      written = false;
    }
  }
  written = ::close(fd) == 0 && written;
  if (written && ::rename(temp.c_str(), path.c_str()) == 0) {
    remove_stale_temporaries(folder_of(path));
    return true;
  }
  ::unlink(temp.c_str());
  return false;
}

bool file_remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool folder_create(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return std::filesystem::is_directory(path, error);
}

std::vector<std::string> folder_file_names(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
    std::error_code kind_error;
    if (it->is_regular_file(kind_error)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tavu
