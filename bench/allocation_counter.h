#pragma once

#include <cstddef>

// Heap allocations made so far by the benchmark binary (every operator new),
// so a benchmark can show a frame's allocations next to its time.
std::size_t AllocationCount();
