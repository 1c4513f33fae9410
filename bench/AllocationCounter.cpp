// Counts every allocation of the benchmark process: the global operator new is replaced by one
// that counts and then calls malloc.

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so allocations made by static initialisers before main are counted too.
// Relaxed order is enough: no other data depends on the count.
std::atomic<long long> gAllocations{0};
}  // namespace

long long allocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t n) {
    // Counted before malloc, so a failed request counts as well.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like failure here, so a request for 0 bytes asks
    // for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Reports failure by returning null instead of throwing.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
// Frees what malloc gave and leaves the count alone: it is a running total, not the number of live
// blocks.
void operator delete(void* p) noexcept {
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
