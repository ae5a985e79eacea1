#include "platform/runtime/files.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>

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

// Opens a new file for writing under a short hidden name in the folder of `path`: a name built
// from the target's would break the file-name limit when the target's is near it. O_EXCL never
// writes through a file or link found there; a name left by an earlier process of the same id is
// passed over. The name chosen goes to `temp`; -1 when none could be made.
int open_temporary_beside(const std::string& path, std::string& temp) {
  static std::atomic<unsigned> serial{0};
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp =
        folder + ".tavu-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".part";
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
  if (written && ::rename(temp.c_str(), path.c_str()) == 0) return true;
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
