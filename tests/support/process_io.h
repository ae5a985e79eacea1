// The bytes a test process has read, from /proc/self/io, for tests that bound how much of a file a
// call reads: the holes of a sparse file count like any bytes.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace tavu::test {

// Bytes read by every thread of the process so far; -1 when the system does not tell.
inline std::int64_t bytes_read_by_process() {
  std::ifstream io("/proc/self/io");
  std::string field;
  std::int64_t value = 0;
  while (io >> field >> value) {
    if (field == "rchar:") return value;
  }
  return -1;
}

}  // namespace tavu::test
