// Speed goals of the blood economy: items in flight between stacks, and laying out a tall stack.
// A steady frame of either makes no heap allocation (the "allocs" counter).
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCount.h"
#include "engine/core/Grid.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/testing/TestWorld.h"
#include "items/TransferTrigger.h"
#include "items/Transportable.h"
#include "items/TransportableStorage.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

TransportableStorage& MakeStack(engine::testing::TestWorld& world, const std::string& name, glm::vec3 at,
                                int items) {
    engine::Node& node = world.CreateNode(name);
    node.SetPosition(at);
    auto& stack = node.AddComponent<TransportableStorage>();
    stack.SetMaxCapacity(-1);
    auto& grid = node.AddComponent<engine::Grid>();
    grid.SetCellSize(glm::vec3(0.4f));
    stack.SetGrid(&grid);
    stack.SetLayout({4, 4});
    for (int i = 0; i < items; ++i) {
        stack.Add(&world.CreateNode(name + std::to_string(i)).AddComponent<Transportable>());
    }
    return stack;
}

// Two stacks pass items back and forth through two triggers, refilled after every frame so that
// `flights` items are always in the air: the arcs, the landings and the new starts of one frame.
void BM_TransferFrame(benchmark::State& state) {
    const int flights = static_cast<int>(state.range(0));
    engine::SetLogToStderr(false);
    engine::testing::TestWorld world({}, kFrame);
    TransportableStorage& left = MakeStack(world, "Left", {0.f, 0.f, 0.f}, flights);
    TransportableStorage& right = MakeStack(world, "Right", {6.f, 0.f, 0.f}, flights);
    auto& toRight = world.CreateNode("ToRight").AddComponent<TransferTrigger>();
    toRight.SetFrom(&left);
    auto& toLeft = world.CreateNode("ToLeft").AddComponent<TransferTrigger>();
    toLeft.SetFrom(&right);
    const auto refill = [&] {
        while (toRight.QueuedDropFlights() + toLeft.QueuedDropFlights() < flights) {
            const bool sent = toRight.TryTransfer(&right) || toLeft.TryTransfer(&left);
            if (!sent) {
                break;
            }
        }
    };
    for (int warm = 0; warm < 120; ++warm) {
        refill();
        world.Step();
    }
    bench::AllocationScope allocations;
    for (auto _ : state) {
        refill();
        world.Step();
    }
    allocations.Report(state, "allocs");
    state.counters["inFlight"] = toRight.QueuedDropFlights() + toLeft.QueuedDropFlights();
    engine::SetLogToStderr(true);
}
BENCHMARK(BM_TransferFrame)->Arg(150);

// Taking the top item of a tall stack and putting it back: each lays the whole stack out again.
void BM_StorageLayout(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    engine::testing::TestWorld world({}, kFrame);
    TransportableStorage& stack = MakeStack(world, "Pile", {0.f, 0.f, 0.f}, items);
    world.Step();
    for (int warm = 0; warm < 10; ++warm) {
        stack.Add(stack.Take());
    }
    bench::AllocationScope allocations;
    for (auto _ : state) {
        stack.Add(stack.Take());
        benchmark::DoNotOptimize(stack.Count());
    }
    allocations.Report(state, "allocs");
}
BENCHMARK(BM_StorageLayout)->Arg(200);

}  // namespace
