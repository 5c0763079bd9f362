// The tutorial: a physics step of a vampire standing at a proximity step, and a frame of a step shown.
//
// BM_ProximityStay/500: 500 physics steps with the vampire inside the shop step's trigger volume and
// within its completing distance, so that the step completes again at every step and the controller
// restarts its pause each time; against BM_ProximityOutside/500, the same vampire in the same volume
// beyond that distance. Goal: within 1.3 of the outside run, and one write of the step states in the
// whole run after the registration's ("state_writes"), the first completion's; the later ones change
// nothing.
//
// BM_TutorialFrame: the controller's current step shown with its message on the panel, the arrow on the
// walking vampire turning towards the step's target, and the camera zooming in, holding and zooming out
// (a new tour starts, outside the count, each time one ends). Goal: no heap allocation in a steady
// frame ("allocs").
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AllocationCount.h"
#include "core/CameraController.h"
#include "core/GameplayEvents.h"
#include "engine/content/ResourcePath.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/di/Injector.h"
#include "framework/save/ISaveSystem.h"
#include "framework/services/GameStartup.h"
#include "tutorial/FTUEBaseItem.h"
#include "tutorial/FTUESaveSystem.h"

namespace {

namespace fs = std::filesystem;
using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SavedToFileCallback;
using Ostravine::Lite::Utils::SaveMode;

constexpr float kStep = 0.02f;
constexpr int kWarmUpFrames = 200;

// A store that keeps nothing and counts the writes of the tutorial's step states.
class CountingStore final : public ISaveSystem {
public:
    void InitSaveData(bool& saveDataValid) override { saveDataValid = true; }
    void RemoveKey(const std::string&, SaveMode, SavedToFileCallback) override {}
    void RemoveKeys(const std::vector<std::string>&, SaveMode, SavedToFileCallback) override {}
    void RemoveAllData(SavedToFileCallback) override {}
    bool HasKey(const std::string&) const override { return false; }
    void SaveData(SaveMode, SavedToFileCallback) override {}
    const std::string* GetValueText(const std::string&) const override { return nullptr; }
    void SetValueJson(const std::string& key, const nlohmann::json&, SaveMode, SavedToFileCallback) override {
        stateWrites += key == FTUESaveSystem::savedItemsID ? 1 : 0;
    }
    void WritePendingChange() override {}
    void ReportFinishedWrites() override {}

    std::int64_t stateWrites = 0;
};

class StoreInstaller final : public engine::di::Installer {
public:
    explicit StoreInstaller(ISaveSystem& store) : _store(store) {}
    void InstallBindings(engine::di::Container& container) override { container.Bind<ISaveSystem>(_store); }

private:
    ISaveSystem& _store;
};

// The controller, its registry and their injector, running the steps `items` names (a JSON list of
// references) with a pause of a second.
std::string TutorialNode(const std::string& items) {
    return R"({"id": "ftue", "name": "Tutorial", "components": [{"type": "FTUESaveSystem"},
        {"type": "FTUEController", "_items": )" +
           items + R"(, "_delay": 1},
        {"type": "FTUEInjector", "_ftueSaveSystem": {"ref": "ftue"}, "_ftueController": {"ref": "ftue"}}]})";
}

// The shop step's volume at the origin, reaching 3 m, and the step after it; the vampire's capsule
// stands at `distance` on the x axis.
std::string ProximityScene(float distance) {
    return R"({"kind": "scene", "nodes": [)" + TutorialNode(R"([{"ref": "near"}, {"ref": "next"}])") + R"(,
        {"id": "near", "name": "near", "components": [
            {"type": "SphereCollider", "_isTrigger": true, "_radius": 3},
            {"type": "FtueMakeAnUpdate", "_id": "near", "_message": "Buy an upgrade"}]},
        {"id": "next", "name": "next", "position": [0, 0, 10], "components": [{"type": "FTUEBaseItem", "_id": "next"}]},
        {"id": "vampire", "name": "vampire", "position": [)" +
           std::to_string(distance) + R"(, 0, 0], "components": [
            {"type": "CharacterController", "_center": [0, 1, 0]}, {"type": "Vampire"}]}]})";
}

// A fight step asking for the camera, its target, the message panel, the vampire carrying the arrow
// 0.3 m up, the arrow's zone marker, the follow camera on the vampire and the camera's focus.
std::string FrameScene() {
    return R"({"kind": "scene", "nodes": [)" + TutorialNode(R"([{"ref": "show"}])") + R"(,
        {"id": "show", "name": "show", "position": [6, 0, 6], "components": [{"type": "FtueBattle", "_id": "show",
            "_message": "Clear the arena", "_target": {"ref": "target"}, "_canZoom": true}]},
        {"id": "target", "name": "target", "position": [12, 0, 12]},
        {"name": "screen", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
            {"type": "FtueScreen", "_ftueMessageScreen": {"ref": "panel"}, "_messageText": {"ref": "text"},
             "_textTime": 1000}],
         "children": [{"id": "panel", "name": "panel", "active": false, "components": [{"type": "RectTransform"}],
            "children": [{"id": "text", "name": "text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]},
        {"id": "vampire", "name": "vampire", "children": [{"name": "arrow", "position": [0, 0.3, 0],
            "components": [{"type": "FtueArrow", "_arrowModel": {"ref": "model"}, "_zone": {"ref": "zone"}}],
            "children": [{"id": "model", "name": "model", "position": [0, 0, 0.5]}]}]},
        {"id": "zone", "name": "zone", "active": false},
        {"id": "follow", "name": "follow", "position": [0, 8, -8], "components": [{"type": "VirtualCamera",
            "_follow": {"ref": "vampire"}, "_lens": {"FieldOfView": 50, "OrthographicSize": 7}}]},
        {"name": "focus", "components": [{"type": "CameraController", "_camera": {"ref": "follow"},
            "_followCamera": {"ref": "follow"}, "_playerTransform": {"ref": "vampire"}, "_zoomDuration": 0.5,
            "_holdDelay": 1}]}]})";
}

// A content root of the bench's own scenes, the content root while the program runs.
class BenchContent {
public:
    BenchContent() {
        char pattern[] = "/tmp/nightfarm-tutorial-bench-XXXXXX";
        _root = mkdtemp(pattern);
        Write("Bench/Inside", ProximityScene(1.f));
        Write("Bench/Outside", ProximityScene(2.5f));
        Write("Bench/Frame", FrameScene());
        engine::SetAssetsRoot(_root.string());
    }
    ~BenchContent() {
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }
    BenchContent(const BenchContent&) = delete;
    BenchContent& operator=(const BenchContent&) = delete;

private:
    void Write(const std::string& path, const std::string& content) const {
        const fs::path file = _root / (path + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << content;
    }
    fs::path _root;
};

// One bench scene loaded, injected on the counting store and past its first frame.
struct Tutorial {
    CountingStore store;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::Scene* scene = nullptr;

    explicit Tutorial(const std::string& path) {
        static const bool registered =
            (Ostravine::Lite::Bootstrap::GameStartup::RegisterContentTypes(), true);
        (void)registered;
        static BenchContent content;
        // The vampire here is only the body the steps look for: its own services are not bound.
        const engine::LogCapture quiet;
        engine::SetLogToStderr(false);
        scene = &world->CreateScene("Bench", 1);
        auto& injector = world->Service<engine::di::Injector>();
        injector.AddProjectInstaller(std::make_unique<StoreInstaller>(store));
        const engine::ContentStatus loaded = engine::LoadScene(path, *scene);
        if (!loaded.Ok()) {
            throw std::runtime_error(loaded.Error().ToString());
        }
        injector.InjectScene(*scene);
        world->Frame(kStep);
    }
    engine::Node& Find(const std::string& name) const { return *scene->FindRoot(name); }
};

void Stay(benchmark::State& state, const std::string& path) {
    Tutorial tutorial(path);
    engine::SetLogToStderr(false);
    const std::int64_t steps = state.range(0);
    tutorial.store.stateWrites = 0;  // the registration's own, one per step
    std::int64_t completions = 0;
    auto& step = *tutorial.Find("near").GetComponent<FTUEBaseItem>();
    const engine::EventHandle counting =
        step.OnCompletedAction.Subscribe([&completions](FTUEBaseItem&) { ++completions; });
    for (auto _ : state) {
        for (std::int64_t i = 0; i < steps; ++i) {
            tutorial.world->Frame(kStep);
        }
    }
    step.OnCompletedAction.Unsubscribe(counting);
    engine::SetLogToStderr(true);
    state.counters["completions"] = benchmark::Counter(
        static_cast<double>(completions) / static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    state.counters["state_writes"] = static_cast<double>(tutorial.store.stateWrites);
    state.counters["next_shown"] = tutorial.Find("next").IsActiveSelf() ? 1 : 0;
}

void BM_ProximityStay(benchmark::State& state) {
    Stay(state, "Bench/Inside");
}
BENCHMARK(BM_ProximityStay)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ProximityOutside(benchmark::State& state) {
    Stay(state, "Bench/Outside");
}
BENCHMARK(BM_ProximityOutside)->Arg(500)->Unit(benchmark::kMicrosecond);

// The vampire walks a circle around its start, so that the arrow turns every frame.
void Walk(engine::Node& vampire, int frame) {
    const float angle = 0.01f * static_cast<float>(frame);
    vampire.SetPosition({2.f * std::cos(angle), 0.f, 2.f * std::sin(angle)});
}

void BM_TutorialFrame(benchmark::State& state) {
    Tutorial tutorial("Bench/Frame");
    engine::SetLogToStderr(false);
    engine::Node& vampire = tutorial.Find("vampire");
    engine::Node& target = tutorial.Find("target");
    const CameraController& camera = *tutorial.Find("focus").GetComponent<CameraController>();
    int frame = 0;
    for (; frame < kWarmUpFrames; ++frame) {
        Walk(vampire, frame);
        tutorial.world->Frame(kStep);
    }
    std::uint64_t allocations = 0;
    std::int64_t tours = 0;
    for (auto _ : state) {
        if (!camera.IsShowing()) {
            state.PauseTiming();
            GameplayEvents::SendFtueCameraEvent(&target);
            ++tours;
            state.ResumeTiming();
        }
        Walk(vampire, ++frame);
        const std::uint64_t before = bench::AllocationCount();
        tutorial.world->Frame(kStep);
        allocations += bench::AllocationCount() - before;
    }
    engine::SetLogToStderr(true);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["tours"] = static_cast<double>(tours);
    state.counters["arrow_shown"] =
        tutorial.Find("vampire").FindChild("arrow")->FindChild("model")->IsActiveSelf();
}
BENCHMARK(BM_TutorialFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
