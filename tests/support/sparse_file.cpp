/*
 * Builds a large, mostly empty file from a head written in full and a tail appended after a hole.
 */
#include "tests/support/sparse_file.h"

#include <filesystem>
#include <fstream>

namespace tavu::test {

std::string write_sparse(const TempDir& dir, const std::string& name, const ByteSet& head,
                         std::int64_t size, const ByteSet& tail) {
  std::string path = dir.write(name, head);
  // With size 100 and a 4-byte tail, the file grows to 96 bytes and the tail brings it to 100.
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size) - tail.size());
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  return path;
}

}  // namespace tavu::test
