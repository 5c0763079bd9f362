#pragma once

#include <memory>

#include "engine/core/World.h"

namespace engine {

class DebugPanel;
class DebugPanelView;
class InputService;

// Feeds the debug panel the fingers down in each frame, right after the input service has built
// them, so that a three-finger tap opens and closes it; a release of F1 does the same on a desktop.
// Finger 0 is the view's pointer, so a tap on a drawn button presses it, and unless a renderer draws
// the view this system builds it each frame the panel is open. Made with
// `world.Service<DebugPanelInput>()`.
class DebugPanelInput final : public FrameSystem {
public:
    static constexpr int kFrameOrder = 20;  ///< FrameBegin order: after the input service (0).

    explicit DebugPanelInput(World& world);
    ~DebugPanelInput() override;

    // The world's one view of the panel, made on first use: a window's display draws and feeds this
    // one too, so that fingers and mouse press the same buttons.
    DebugPanelView& View();

    void Step(FramePhase phase) override;

private:
    void ToggleOnGesture(const InputService& input, DebugPanel& panel);
    void FeedFingerZero(const InputService& input);

    World& _world;
    std::unique_ptr<DebugPanelView> _view;  // none until the panel first opens or a display asks
    bool _fingerZeroFed = false;            // finger 0 was the pointer in the last frame
};

}  // namespace engine
