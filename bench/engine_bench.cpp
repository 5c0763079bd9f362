// Engine speed goals, one section per engine room. Rooms with many benchmarks keep theirs in
// bench/engine/<room>.cpp; every file of the program can count allocations through AllocationCount.h.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "AllocationCount.h"
#include "core/GameplayEvents.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace {

// ---- Events ------------------------------------------------------------------------------------

struct EffectListener {
    void Spawn(VFXType type, glm::vec3 position) {
        ++spawned;
        last = position.x + static_cast<float>(type);
    }
    int spawned = 0;
    float last = 0.f;
};

// One gameplay raise heard by ten member handlers.
void BM_EventRaise(benchmark::State& state) {
    std::vector<EffectListener> listeners(10);
    for (EffectListener& listener : listeners) {
        GameplayEvents::VFXAction.Subscribe(&listener, &EffectListener::Spawn);
    }
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        GameplayEvents::SendVFXAction(VFXType::poof, {1.f, 0.f, 2.f});
        benchmark::ClobberMemory();
    }
    allocations.Report(state, "allocs_per_raise");
    for (EffectListener& listener : listeners) {
        GameplayEvents::VFXAction.Unsubscribe(&listener, &EffectListener::Spawn);
    }
}
BENCHMARK(BM_EventRaise);

// ---- Frame loop --------------------------------------------------------------------------------
// The cost the world adds around per-frame callbacks, against the same work as a plain loop of
// virtual calls. Goal: at most 1.5 times the plain loop, and no allocation in a steady frame.

struct UpdateCounter : engine::LogicComponent {
    void Update() override { ++count; }
    std::uint64_t count = 0;
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};

struct PlainCounter : PlainBase {
    void Update() override { ++count; }
    std::uint64_t count = 0;
};

// Never made, but the compiler cannot know: with two possible targets it keeps the call virtual
// instead of guessing the one type it can see and inlining it, which the world never could.
struct PlainIdle : PlainBase {
    void Update() override {}
};

std::unique_ptr<PlainBase> MakePlain(bool idle) {
    return idle ? std::unique_ptr<PlainBase>(std::make_unique<PlainIdle>())
                : std::make_unique<PlainCounter>();
}

// Every node with one component that only updates; one whole frame (fixed steps included) per
// iteration.
void BM_UpdateDispatch(benchmark::State& state) {
    engine::World world;
    engine::Scene& scene = world.CreateScene("Bench", 1);
    for (int64_t i = 0; i < state.range(0); ++i) {
        scene.CreateNode("UpdateCounter").AddComponent<UpdateCounter>();
    }
    world.Frame(1.f / 60);  // the first frame starts every component
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        world.Frame(1.f / 60);
    }
    allocations.Report(state, "allocs_per_frame");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateDispatch)->Arg(1000);

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    volatile bool idle = false;  // read at run time, so both types stay possible
    for (int64_t i = 0; i < state.range(0); ++i) {
        objects.push_back(MakePlain(idle));
    }
    for (auto _ : state) {
        for (const auto& object : objects) {
            object->Update();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000);

}  // namespace
