// How many blocks a call takes from the heap and how many bytes they hold, for tests that bound the
// work a parse does by what it makes: a parse that builds an object per piece of its input shows it
// in the count, however fast the machine. The test binary that links this replaces operator new to
// count.
#pragma once

#include <cstddef>

namespace tavu::test {

// Counts the allocations this thread makes while the object lives.
class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  std::size_t allocations() const;
  std::size_t bytes() const;  // all the blocks' sizes added up, freed ones included
};

}  // namespace tavu::test
