// Animation: the cost of one animation update of a crowd of characters. Goal: no allocation in a
// steady update.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "../AllocationCount.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/ReadContext.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace {

// The single frame run before the timed loop gets this length; the timed updates pass a phase and
// no length.
constexpr float kFrameSeconds = 1.f / 60;

// A walking character: a base layer that runs and idles on a parameter, with a bobbing body and two
// swinging arms, and an upper-body layer half blended in.
constexpr const char* kWalker = R"({
  "parameters": [{"name": "Value", "type": "Int"}, {"name": "RunSpeed", "type": "Float"}],
  "layers": [
    {"name": "Base Layer", "defaultState": "RUN", "states": [
      {"name": "IDLE", "clip": "Idle", "length": 1, "loop": true, "tracks": [
        {"path": "Body", "property": "Position",
         "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 0.5, "value": [0, 1.05, 0]}, {"time": 1, "value": [0, 1, 0]}]}],
       "transitions": [{"to": "RUN", "duration": 0.1, "conditions": [{"parameter": "Value", "mode": "Equals", "threshold": 1}]}]},
      {"name": "RUN", "clip": "Run", "length": 0.6, "loop": true, "tracks": [
        {"path": "Body", "property": "Position",
         "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 0.3, "value": [0, 1.2, 0]}, {"time": 0.6, "value": [0, 1, 0]}]},
        {"path": "Body/ArmL", "property": "Rotation",
         "keys": [{"time": 0, "value": [-40, 0, 0]}, {"time": 0.3, "value": [40, 0, 0]}, {"time": 0.6, "value": [-40, 0, 0]}]},
        {"path": "Body/ArmR", "property": "Rotation",
         "keys": [{"time": 0, "value": [40, 0, 0]}, {"time": 0.3, "value": [-40, 0, 0]}, {"time": 0.6, "value": [40, 0, 0]}]}],
       "colorTracks": [{"path": "Body", "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 0.6, "value": [1, 0.8, 0.8, 1]}]}],
       "transitions": [{"to": "IDLE", "duration": 0.1, "conditions": [{"parameter": "Value", "mode": "Equals", "threshold": 0}]}]}]},
    {"name": "Mask", "weight": 0.5, "states": [
      {"name": "CHARGE", "clip": "Charge", "length": 1, "loop": true, "tracks": [
        {"path": "Body/ArmR", "property": "Rotation", "keys": [{"time": 0, "value": [-90, 0, 0]}]}]}]}]})";

// Returns an empty reference when the record does not read or validate, so the caller tests it
// before use. Text that is not JSON at all takes another way out: `parse` throws.
engine::AssetRef<engine::AnimatorController> Walker() {
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::ReadContext context("bench walker");
    // The order matters: `||` stops at a failed read, so `Validate` sees only a controller that
    // was filled in.
    if (!engine::ReadRecord(nlohmann::json::parse(kWalker), *controller, "bench walker") ||
        !controller->Validate(context)) {
        return {};
    }
    return engine::AssetRef<engine::AnimatorController>("bench/Walker", std::move(controller));
}

// `range(0)` walkers, each with its own body and arms, running; one animation update per iteration.
void BM_AnimatorUpdate(benchmark::State& state) {
    engine::World world;
    engine::Scene& scene = world.CreateScene("Bench", 1);
    const auto walker = Walker();
    // `SkipWithError` does not leave the function, so the return is needed to keep the empty
    // controller away from the animators.
    if (!walker) {
        state.SkipWithError("the walker controller does not load");
        return;
    }
    for (int64_t i = 0; i < state.range(0); ++i) {
        // The names and nesting below have to match the track paths in `kWalker`: "Body",
        // "Body/ArmL" and "Body/ArmR", counted from the node that holds the animator.
        engine::Node& root = scene.CreateNode("Walker");
        engine::Node& body = root.CreateChild("Body");
        body.CreateChild("ArmL");
        body.CreateChild("ArmR");
        auto& animator = root.AddComponent<engine::Animator>();
        animator.SetController(walker);
        // RUN is the default state and its one transition asks for Value equal to 0, so 1 keeps
        // the walkers running instead of blending into IDLE.
        animator.SetInteger("Value", 1);
    }
    world.Frame(kFrameSeconds);  // binds every animator's tracks
    auto& system = world.Service<engine::AnimationSystem>();
    // Counting starts after the first frame, so building the crowd and binding its tracks stay out
    // of a figure meant for steady updates.
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        // Stepping this one system, not the whole world, keeps the rest of a frame's work out of
        // the time.
        system.Step(engine::FramePhase::Animation);
        // Makes the compiler treat memory as read and written here, so the poses stored by an
        // update cannot be dropped as unused.
        benchmark::ClobberMemory();
    }
    allocations.Report(state, "allocs_per_update");
    // An item is one walker's update: 1000 iterations over 100 walkers report 100000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorUpdate)->Arg(100);

}  // namespace
