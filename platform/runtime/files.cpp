#include "platform/runtime/files.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace tavu
