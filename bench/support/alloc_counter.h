#pragma once
// Counts every heap allocation of the process, so benchmarks can report allocations per frame.

#include <cstddef>

namespace sl::bench {
/// Allocations made by the process so far (every form of operator new).
std::size_t allocationCount();
}  // namespace sl::bench
