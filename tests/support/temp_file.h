// Files made by a test inside its own temporary folder, removed with it.
#pragma once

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

 private:
  std::filesystem::path path_;
};

}  // namespace tavu::test
