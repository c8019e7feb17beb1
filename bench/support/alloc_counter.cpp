// Replaces the global allocation functions with counting ones; linked into every benchmark.

#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so allocations made before main are counted too. Frees never lower it;
// callers subtract two readings.
std::atomic<std::size_t> gAllocations{0};

// Counts the request before trying it, so a failed one counts as well. An alignment of 0 means no
// special demand.
void* countedAlloc(std::size_t size, std::size_t alignment) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be mistaken for exhaustion below.
  if (size == 0) size = 1;
  // aligned_alloc expects a multiple of the alignment, so the size is rounded up: 100 bytes at 64
  // become 163 / 64 * 64 = 128.
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

// Counting every allocation shows whether a read allocates, not just whether it is fast.
void* operator new(std::size_t size) {
  return countedAlloc(size, 0);
}
void* operator new[](std::size_t size) {
  return countedAlloc(size, 0);
}
void* operator new(std::size_t size, std::align_val_t al) {
  return countedAlloc(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al) {
  return countedAlloc(size, static_cast<std::size_t>(al));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    // An exception leaving a noexcept function would terminate the process, so bad_alloc becomes
    // null here.
    return countedAlloc(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return countedAlloc(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  // free accepts memory from both malloc and aligned_alloc, so every delete form can ignore size
  // and alignment.
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace sl::bench {
std::size_t allocationCount() {
  return gAllocations.load(std::memory_order_relaxed);
}
}  // namespace sl::bench
