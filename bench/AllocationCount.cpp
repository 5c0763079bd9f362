// The program-wide heap allocation counter behind AllocationCount.h: every global operator new of a
// benchmark program that links this file counts here, so a benchmark can report the allocations of
// its timed loop (goal for a steady frame and for a raise: zero).
#include "AllocationCount.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {
// Replaces the program's global allocation operators so that the operator new forms defined here
// go through CountedAlloc, which raises a program-wide counter and a per-thread one before asking
// the C heap for memory. The counters are never reset, so a caller measures a stretch of code by
// subtracting an earlier reading from a later one. The delete forms all end in free, which accepts
// blocks from both malloc and aligned_alloc.
std::atomic<std::uint64_t> g_allocations{0};
// Starts at zero in each thread and needs no atomic; both readings of a difference must be taken
// on the same thread.
thread_local std::uint64_t t_allocations = 0;

void* CountedAlloc(std::size_t size, std::size_t alignment = 0) {
    // Relaxed order is enough: no increment is lost, and no other data is published through the
    // counter.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    // malloc(0) may return null, which the check below would take for exhausted memory.
    const std::size_t bytes = size == 0 ? 1 : size;
    // malloc already serves alignments up to max_align_t. Above that the size is rounded up to a
    // multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
    void* memory = alignment > alignof(std::max_align_t)
                       ? std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment)
                       : std::malloc(bytes);
    if (!memory) {
        throw std::bad_alloc();
    }
    return memory;
}

}  // namespace

std::uint64_t bench::AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

std::uint64_t bench::ThreadAllocationCount() {
    return t_allocations;
}

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return CountedAlloc(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return CountedAlloc(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        // The exception has to be caught here, since leaving a noexcept function would end the
        // program.
        return CountedAlloc(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
