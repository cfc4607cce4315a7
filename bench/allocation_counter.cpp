/*
 * Replaces the global operator new and delete so that heap requests pass through one counting
 * function, Allocate, whose total AllocationCount reads. The array and aligned forms end there
 * too, and memory goes back through free. A check run while static objects are being initialised
 * ends the program if the total does not move.
 */
#include "bench/allocation_counter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
// Initialised at compile time, so it is ready for allocations made by static objects before main.
// Relaxed order is enough, as the total guards no other data.
std::atomic<std::size_t> allocations{0};

void* Allocate(std::size_t size, std::size_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new would take for a failure and throw.
    if (size == 0) size = 1;
    // Plain new passes an alignment of 0 and lands here. Above the limit the size is rounded up:
    // 100 bytes at alignment 64 become 163 / 64 * 64 = 128.
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
}  // namespace

std::size_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

bool AllocationCountWorks() {
    const std::size_t before = AllocationCount();
    {
        // Both too long to be held in place.
        std::string text(100, 'x');
        std::vector<int> numbers(100, 1);
        volatile const char* keep = text.data();
        volatile const int* keepToo = numbers.data();
        (void)keep;
        (void)keepToo;
    }
    // At least two, not exactly two, since other threads may allocate in the meantime.
    return AllocationCount() - before >= 2;
}

namespace {
[[maybe_unused]] const bool counterChecked = [] {
    if (!AllocationCountWorks()) {
        std::fputs("the allocation counter does not count: allocs/frame would read 0\n", stderr);
        std::exit(1);
    }
    return true;
}();
}  // namespace

// The replacements pair malloc with free, which GCC cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    if (void* p = Allocate(size, 0)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = Allocate(size, static_cast<std::size_t>(alignment))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
}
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
