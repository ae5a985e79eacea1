/*
 * Makes a unique folder under the system's temporary directory for test files; the destructor
 * removes the whole tree.
 */
#include "tests/support/temp_file.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tavu::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavu-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern becomes the path of the folder it created.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const ByteSet& bytes) const {
  auto full = path_ / name;
  // A name may contain subfolders; these are created first.
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return full.string();
}

std::string TempDir::write_sparse(const std::string& name, const ByteSet& head, std::int64_t size,
                                  const ByteSet& tail) const {
  std::string full = write(name, head);
  // The file is grown first so that the gap is a hole, then the tail is written over its last
  // bytes.
  std::filesystem::resize_file(full, static_cast<std::uintmax_t>(size));
  std::fstream out(full, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(size - static_cast<std::int64_t>(tail.size()));
  out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  return full;
}

}  // namespace tavu::test
