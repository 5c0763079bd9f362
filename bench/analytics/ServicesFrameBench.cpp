// A steady frame of the shipped game scene with its services beside it: analytics idle, and an
// impact asked each frame while the last one rests, so that it is dropped. Goal: no allocation on the
// game's thread.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "core/GameplayEvents.h"
#include "engine/core/World.h"
#include "engine/di/Injector.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "framework/services/GameStartup.h"
#include "native/HapticManager.h"
#include "native/HapticVibrator.h"

namespace {

using Ostravine::Lite::Bootstrap::GameStartup;
using Ostravine::Native::HapticManager;
using Ostravine::Native::HapticVibrator;

constexpr float kFrame = 1.f / 60;

// The shipped game with its scene active, on a data directory of its own.
class ServicesGame {
public:
    ServicesGame() {
        char pattern[] = "/tmp/nightfarm-bench-XXXXXX";
        if (!mkdtemp(pattern) || !engine::Device::OpenDataDirectory(pattern).Ok()) {
            return;
        }
        _dataDir = pattern;
        _world.emplace();
        GameStartup::Begin(*_world);
        for (int frame = 0; frame < 400 && !Scene(); ++frame) {
            _world->Frame(kFrame);
        }
    }
    ~ServicesGame() {
        _world.reset();
        if (!_dataDir.empty()) {
            std::filesystem::remove_all(_dataDir);
        }
    }
    engine::World& World() { return *_world; }
    // The game scene once it is the active one.
    engine::Scene* Scene() {
        if (!_world) {
            return nullptr;
        }
        auto& scenes = _world->Service<engine::SceneManager>();
        engine::Scene* game = scenes.FindScene(GameStartup::kGameScene);
        return game && scenes.ActiveScene() == game ? game : nullptr;
    }

private:
    std::filesystem::path _dataDir;
    std::optional<engine::World> _world;
};

void BM_ServicesFrame(benchmark::State& state) {
    ServicesGame game;
    engine::Scene* scene = game.Scene();
    if (!scene) {
        state.SkipWithError("the game scene never became active");
        return;
    }
    engine::di::Container* container = game.World().Service<engine::di::Injector>().SceneContainer(*scene);
    HapticManager* haptics = container ? container->TryResolve<HapticManager>() : nullptr;
    const auto* driver = haptics ? dynamic_cast<const HapticVibrator*>(&haptics->Native()) : nullptr;
    if (!driver) {
        state.SkipWithError("the game scene binds no HapticManager with a resting driver");
        return;
    }
    for (int frame = 0; frame < 120; ++frame) {  // two seconds: pools, lists and logs at their size
        game.World().Frame(kFrame);
        GameplayEvents::SendHapticFeedBack(HapticImpactType::Medium);
    }
    std::uint64_t allocations = 0;
    std::uint64_t allThreads = 0;
    for (auto _ : state) {
        // A rest lasts a few frames; the vibration that starts the next one is not what is measured.
        if (!driver->OnCooldown()) {
            state.PauseTiming();
            GameplayEvents::SendHapticFeedBack(HapticImpactType::Medium);
            state.ResumeTiming();
        }
        const std::uint64_t before = bench::ThreadAllocationCount();
        const std::uint64_t beforeAll = bench::AllocationCount();
        GameplayEvents::SendHapticFeedBack(HapticImpactType::Medium);  // resting: dropped
        game.World().Frame(kFrame);
        allocations += bench::ThreadAllocationCount() - before;
        allThreads += bench::AllocationCount() - beforeAll;
    }
    // The cows' timers are saved as they run, so the store's writer thread writes about once a second.
    state.counters["allocs_all_threads"] =
        benchmark::Counter(static_cast<double>(allThreads), benchmark::Counter::kAvgIterations);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_ServicesFrame)->Unit(benchmark::kMillisecond);
