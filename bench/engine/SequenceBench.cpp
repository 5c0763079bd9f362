// Timed sequences: the cost of one frame's resumption. Goal: no allocation in a steady frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../AllocationCount.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/sequence/Sequence.h"

namespace {

constexpr float kFrameSeconds = 1.f / 60;
constexpr int kSequences = 10000;

struct Owner : engine::LogicComponent {};

// Resumes in every frame: a wait of one frame's time is due in the next frame.
engine::Sequence EveryFrame(bool timed, std::uint64_t* resumes) {
    while (true) {
        if (timed) {
            co_await engine::Wait(kFrameSeconds);
        } else {
            co_await engine::NextFrame();
        }
        ++*resumes;
    }
}

// 10,000 suspended sequences spread over `owners` components, each resumed once per frame; one
// whole frame per iteration (the components have no per-frame callbacks of their own).
void BM_SequenceResume(benchmark::State& state) {
    const auto ownerCount = static_cast<int>(state.range(0));
    const bool timed = state.range(1) != 0;
    std::uint64_t resumes = 0;
    engine::World world;
    engine::Scene& scene = world.CreateScene("Bench", 1);
    std::vector<Owner*> owners;
    for (int i = 0; i < ownerCount; ++i) {
        owners.push_back(&scene.CreateNode("Owner").AddComponent<Owner>());
    }
    for (int i = 0; i < kSequences; ++i) {
        owners[static_cast<std::size_t>(i % ownerCount)]->StartSequence(EveryFrame(timed, &resumes));
    }
    world.Frame(kFrameSeconds);
    resumes = 0;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        world.Frame(kFrameSeconds);
    }
    allocations.Report(state, "allocs_per_frame");
    state.counters["resumed_per_frame"] =
        benchmark::Counter(static_cast<double>(resumes), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kSequences);
}
BENCHMARK(BM_SequenceResume)->ArgNames({"owners", "timed"})->ArgsProduct({{10000, 100}, {0, 1}});

}  // namespace
