// Files made by a test inside its own temporary folder, removed with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/runtime/bytes.h"

namespace tavu::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` to `name` inside the folder and returns the full path.
  std::string write(const std::string& name, const ByteSet& bytes) const;
  // A file of `size` bytes that begins with `head` and ends with `tail`, the gap between them left
  // as a hole, so large files cost no disk space. Returns the full path.
  std::string write_sparse(const std::string& name, const ByteSet& head, std::int64_t size,
                           const ByteSet& tail = {}) const;

 private:
  std::filesystem::path path_;
};

}  // namespace tavu::test
