#pragma once

#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"

namespace engine::testing {

// A world on the virtual clock with one scene ready, for tests: `Step` runs whole frames of exactly
// `frameSeconds` each, so every run is the same run.
class TestWorld {
public:
    explicit TestWorld(const WorldConfig& config = {}, float frameSeconds = 0.02f)
        : _world(config), _scene(&_world.CreateScene("Test", 1)), _frameSeconds(frameSeconds) {}

    World& GetWorld() { return _world; }
    Scene& GetScene() { return *_scene; }
    Node& CreateNode(std::string name) { return _scene->CreateNode(std::move(name)); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            _world.Frame(_frameSeconds);
        }
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / _frameSeconds + 0.5)); }

    // ---- Scripted touches ------------------------------------------------------------
    // Plays an input script (the text form of ScriptedInput.h) from now on; throws InputScriptError.
    void PlayInput(std::string_view script) {
        _world.Service<ScriptedInput>().Play(ParseInputScript(script, "test input"));
    }
    InputService& GetInput() { return _world.Service<InputService>(); }

private:
    World _world;
    Scene* _scene;
    float _frameSeconds;
};

}  // namespace engine::testing
