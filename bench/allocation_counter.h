#pragma once

#include <cstddef>

// Heap allocations made so far by the benchmark binary (every form of
// operator new), so a benchmark can show a frame's allocations next to its
// time.
std::size_t AllocationCount();

// Whether the count really moves when the standard library allocates. The
// benchmark binary checks it before any benchmark runs and stops if not, so
// a counter that silently stopped counting cannot pass for a frame that
// allocates nothing.
bool AllocationCountWorks();
