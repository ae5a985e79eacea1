// The memory a test process holds, from /proc/self/status, for tests that bound what a call may
// take; run such a call in a process of its own (a death test's), so the peaks are its own.
#pragma once

#include <fstream>
#include <string>

namespace tavu::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryIsMeasured = false;  // the sanitizers' own bookkeeping would be counted
#else
constexpr bool kMemoryIsMeasured = true;
#endif

// A field of /proc/self/status in kB ("VmSize:", "VmPeak:", "VmRSS:", "VmHWM:"); 0 when missing.
inline long status_kb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field)) return std::stol(line.substr(std::string(field).size()));
  }
  return 0;
}

}  // namespace tavu::test
