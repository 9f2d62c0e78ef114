// Kept out of line: inlined into their callers, malloc and free would look
// mismatched to the compiler.
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

// Replaces the global new and delete with malloc and free, counting calls while
// countingAllocations is true; a delete of null is not counted, so with counting left on the two
// totals differ by the blocks still live.
std::atomic<long> allocations{0}, releases{0};
bool countingAllocations = true;

[[gnu::noinline]] void* operator new(std::size_t size) {
    if (countingAllocations) ++allocations;
    // malloc(0) may return null, which would be taken for exhausted memory, so one byte is asked
    // for.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    if (countingAllocations) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (countingAllocations && p) ++releases;
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    if (countingAllocations && p) ++releases;
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { operator delete[](p); }
