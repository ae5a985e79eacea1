// What a call cost the process in bytes read and in memory, for tests that bound a reader
// whatever a file claims. Run the call in a process of its own (a death test's), so that the
// memory peak is its own.
#pragma once

#include <fstream>
#include <string>

#include "tests/support/process_memory.h"

namespace tavu::test {

// Bytes the process has taken in through read calls so far ("rchar" of /proc/self/io). A read of
// a sparse file's hole counts like any other: that is what a file's claims make a reader pay.
inline long long bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string field;
  long long value = 0;
  while (io >> field >> value) {
    if (field == "rchar:") return value;
  }
  return 0;
}

struct ReadCost {
  long long bytes_read = 0;
  long reserved_growth_kb = 0;  // how far the call raised the peak of reserved memory
};

template <class Call>
ReadCost measure_read_cost(Call&& call) {
  long reserved = status_kb("VmSize:");
  long long read_before = bytes_read_so_far();
  call();
  ReadCost cost;
  cost.bytes_read = bytes_read_so_far() - read_before;
  cost.reserved_growth_kb = status_kb("VmPeak:") - reserved;
  return cost;
}

}  // namespace tavu::test
