// alloc_counter.h — counts every heap allocation of the benchmark program, so a benchmark can show that its
// hot path makes none. The replaced operators live once, in alloc_counter.cpp.
#pragma once

#include <cstddef>

namespace bench {
std::size_t AllocationCount();
}
