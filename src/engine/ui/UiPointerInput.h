#pragma once

#include "engine/core/World.h"

namespace engine {

// Hands each frame's touches to the UI, right after the input service has built them: a finger that
// goes down on a widget belongs to the UI until it lifts (`UiSystem::IsPointerOverUi`), which is what
// the joystick asks before it takes a finger. It also keeps the canvases' screen size that of the input.
// Made with `world.Service<UiPointerInput>()` by whoever runs a window or scripted touches.
class UiPointerInput final : public FrameSystem {
public:
    static constexpr int kFrameOrder = 10;  ///< FrameBegin order: after the input service (0).

    explicit UiPointerInput(World& world);
    ~UiPointerInput() override;

    void Step(FramePhase phase) override;

private:
    World& _world;
};

}  // namespace engine
