#pragma once

#include <cstddef>

namespace engine {

// Memory for the frames of timed sequences, kept for reuse. A character entering its attack starts a
// sequence each time; its frame then comes from a block an ended sequence of about its size left, not
// from the heap. Blocks are kept in classes of 64 bytes up to 1 KiB, one set of lists per thread (a
// frame freed on another thread than the one that made it joins the freeing thread's lists); larger
// frames come from the heap and go back to it. The kept blocks are freed when their thread ends.
class SequenceFramePool {
public:
    static void* Allocate(std::size_t size);                      // throws std::bad_alloc like operator new
    static void Release(void* block, std::size_t size) noexcept;  // `size` as given to Allocate
    static std::size_t IdleCount();                               // blocks kept for reuse on this thread
};

}  // namespace engine
