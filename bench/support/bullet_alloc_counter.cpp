/*
 * Points Bullet's allocation hooks at a malloc and free pair that keeps a running total.
 */
#include "support/bullet_alloc_counter.h"

#include <bullet/LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>

namespace sl::bench {
namespace {
std::atomic<std::size_t> gPhysicsAllocs{0};

void* countingAlloc(std::size_t size) {
  gPhysicsAllocs.fetch_add(1, std::memory_order_relaxed);
  // Calling malloc directly keeps these requests out of the operator new count.
  return std::malloc(size);
}
void countingFree(void* p) {
  std::free(p);
}
}  // namespace

void countPhysicsAllocations() {
  btAlignedAllocSetCustom(&countingAlloc, &countingFree);
}

std::size_t physicsAllocationCount() {
  return gPhysicsAllocs.load(std::memory_order_relaxed);
}
}  // namespace sl::bench
