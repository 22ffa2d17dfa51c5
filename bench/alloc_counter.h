#pragma once
#include <cstdint>

namespace bench {

// Heap allocations made by the benchmark binary since it started (operator new is replaced in
// alloc_counter.cpp). Read it before and after a measured loop to report allocations per frame.
std::uint64_t AllocationCount();

}  // namespace bench
