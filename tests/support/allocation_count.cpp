#include "tests/support/allocation_count.h"

#include <cstdlib>
#include <new>

namespace tavu::test {

namespace {

thread_local bool t_counting = false;
thread_local std::size_t t_allocations = 0;
thread_local std::size_t t_bytes = 0;

}  // namespace

AllocationCount::AllocationCount() {
  t_allocations = 0;
  t_bytes = 0;
  t_counting = true;
}

AllocationCount::~AllocationCount() {
  t_counting = false;
}

std::size_t AllocationCount::allocations() const {
  return t_allocations;
}

std::size_t AllocationCount::bytes() const {
  return t_bytes;
}

}  // namespace tavu::test

// The replaceable allocation functions that the others (array and nothrow forms) call; the
// aligned ones are left to the library, which pairs them with its own deletes.
void* operator new(std::size_t size) {
  if (tavu::test::t_counting) {
    ++tavu::test::t_allocations;
    tavu::test::t_bytes += size;
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
