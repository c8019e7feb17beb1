#pragma once
// Counts the physics library's own allocations, which bypass operator new.

#include <cstddef>

namespace sl::bench {
/// Routes the physics library's allocations through a counter; call before creating a world.
void countPhysicsAllocations();
/// The physics library's allocations counted so far.
std::size_t physicsAllocationCount();
}  // namespace sl::bench
