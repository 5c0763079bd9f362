#pragma once

#include "engine/core/World.h"

namespace engine {

// Feeds the debug panel the fingers down in each frame, right after the input service has built
// them, so that a three-finger tap opens and closes it; a release of F1 does the same on a desktop.
// Made with `world.Service<DebugPanelInput>()`.
class DebugPanelInput final : public FrameSystem {
public:
    static constexpr int kFrameOrder = 20;  ///< FrameBegin order: after the input service (0).

    explicit DebugPanelInput(World& world);
    ~DebugPanelInput() override;

    void Step(FramePhase phase) override;

private:
    World& _world;
};

}  // namespace engine
