#pragma once

#include <cstdint>

#include <benchmark/benchmark.h>

namespace bench {

// Global operator new calls made so far by this program (engine_bench replaces operator new to count).
std::uint64_t AllocationCount();
// Those made by the calling thread alone: a frame's own, without what a worker (the save store's
// writer) does beside it meanwhile.
std::uint64_t ThreadAllocationCount();

// Counts the allocations made while it lives and reports them as a per-iteration counter.
class AllocationScope {
public:
    AllocationScope() : _start(AllocationCount()) {}
    void Report(benchmark::State& state, const char* counter) const {
        const auto made = static_cast<double>(AllocationCount() - _start);
        state.counters[counter] = benchmark::Counter(made, benchmark::Counter::kAvgIterations);
    }

private:
    std::uint64_t _start;
};

}  // namespace bench
