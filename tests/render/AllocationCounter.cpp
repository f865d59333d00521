#include "render/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long allocations = 0;
thread_local int counters = 0;

void* allocate(std::size_t size) {
  if (counters > 0) {
    ++allocations;
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) {
    throw std::bad_alloc();
  }
  return p;
}

} // namespace

// The array, nothrow and sized forms of the standard library forward to
// these two.
void* operator new(std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

AllocationCounter::AllocationCounter() : mStart(allocations) { ++counters; }

AllocationCounter::~AllocationCounter() { --counters; }

long AllocationCounter::count() const { return allocations - mStart; }
