#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// g++ 12 pairs the replaced operator new with the library's delete and warns on a mismatch that is not one.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<std::size_t> gAllocations{0};
}

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench {
std::size_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace bench
