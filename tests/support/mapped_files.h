// The files this process has mapped: what a test looks at to tell whether a library was loaded.
#pragma once

#include <fstream>
#include <string>

namespace tavu::test {

// Whether a mapped file of this process has `name` in its path.
inline bool mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

}  // namespace tavu::test
