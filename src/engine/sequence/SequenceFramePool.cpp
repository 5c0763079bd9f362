#include "engine/sequence/SequenceFramePool.h"

#include <sanitizer/asan_interface.h>

#include <new>

namespace engine {

namespace {

constexpr std::size_t kGrain = 64;    // bytes per size class
constexpr std::size_t kClasses = 16;  // the largest kept block: 1 KiB

struct IdleBlock {
    IdleBlock* next;
};

// Trivially destructible, so that it can still be read after the thread's drain has run: a frame
// freed during static destruction then goes straight back to the heap.
struct ThreadLists {
    IdleBlock* heads[kClasses];
    std::size_t idle;
    bool drained;
};
thread_local ThreadLists t_lists{};

std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kGrain;
}

// Frees the thread's kept blocks when the thread ends; made on the thread's first kept block.
struct Drain {
    ~Drain() {
        for (IdleBlock*& head : t_lists.heads) {
            while (IdleBlock* block = head) {
                ASAN_UNPOISON_MEMORY_REGION(block, sizeof(IdleBlock));
                head = block->next;
                ::operator delete(block);
            }
        }
        t_lists.idle = 0;
        t_lists.drained = true;
    }
};

void EnsureDrain() {
    static thread_local Drain drain;
    (void)drain;
}

}  // namespace

void* SequenceFramePool::Allocate(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= kClasses || t_lists.drained) {
        return ::operator new(size);
    }
    if (IdleBlock* block = t_lists.heads[sizeClass]) {
        // Idle blocks are poisoned under the address sanitizer, so a frame used after its end is caught.
        ASAN_UNPOISON_MEMORY_REGION(block, (sizeClass + 1) * kGrain);
        t_lists.heads[sizeClass] = block->next;
        --t_lists.idle;
        return block;
    }
    return ::operator new((sizeClass + 1) * kGrain);
}

void SequenceFramePool::Release(void* block, std::size_t size) noexcept {
    const std::size_t sizeClass = ClassOf(size);
    if (!block) {
        return;
    }
    if (sizeClass >= kClasses || t_lists.drained) {
        ::operator delete(block);
        return;
    }
    EnsureDrain();
    auto* idle = static_cast<IdleBlock*>(block);
    idle->next = t_lists.heads[sizeClass];
    t_lists.heads[sizeClass] = idle;
    ++t_lists.idle;
    ASAN_POISON_MEMORY_REGION(block, (sizeClass + 1) * kGrain);
}

std::size_t SequenceFramePool::IdleCount() {
    return t_lists.idle;
}

}  // namespace engine
