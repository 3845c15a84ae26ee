#pragma once

#include <cstdint>

namespace bench
{

// Heap allocations made through operator new since the program started. A
// benchmark program that links CountingAllocator.cpp replaces the global
// allocation operators with counting ones, so a figure can show that the
// measured code allocates nothing.
uint64_t CountedAllocations();

} // namespace bench
