#include "engine/debug/DebugPanelInput.h"

#include "engine/core/Time.h"
#include "engine/debug/DebugPanel.h"
#include "engine/debug/DebugPanelView.h"
#include "engine/input/InputService.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {

bool IsDown(TouchPhase phase) {
    return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

}  // namespace

DebugPanelInput::DebugPanelInput(World& world) : _world(world) {
    world.Service<InputService>();
    world.Service<DebugPanel>();  // its frame meter hears the game from the first frame
    world.AddSystem(*this, FramePhase::FrameBegin, kFrameOrder);
}

DebugPanelInput::~DebugPanelInput() {
    _world.RemoveSystem(*this);
}

DebugPanelView& DebugPanelInput::View() {
    if (!_view) {
        _view = std::make_unique<DebugPanelView>();
    }
    return *_view;
}

void DebugPanelInput::Step(FramePhase phase) {
    if (phase != FramePhase::FrameBegin) {
        return;
    }
    const InputService& input = _world.Service<InputService>();
    DebugPanel& panel = _world.Service<DebugPanel>();
    ToggleOnGesture(input, panel);
    if (!panel.IsOpen() && !_view) {
        return;  // a run that never opens the panel pays nothing for its view
    }
    FeedFingerZero(input);
    if (panel.IsOpen() && !View().DrawnByRenderer()) {
        View().Draw(_world, {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())},
                    Time::UnscaledDeltaTime());
    }
}

void DebugPanelInput::ToggleOnGesture(const InputService& input, DebugPanel& panel) {
    int down = 0;
    for (int i = 0; i < input.TouchCount(); ++i) {
        down += IsDown(input.GetTouch(i).phase) ? 1 : 0;
    }
    panel.OnTouchCount(down);
    if (input.GetKeyUp(KeyCode::F1)) {
        panel.OnToggleKey();
    }
}

// Only while finger 0 is on the screen, in the frame it lifts and the one after (when the pointer
// leaves, so that no button stays lit where a finger was): a window's mouse, which the panel hears
// straight from the window when it keeps a press from the game, is left alone otherwise.
void DebugPanelInput::FeedFingerZero(const InputService& input) {
    const Touch* finger = input.FindTouch(0);
    if (finger) {
        View().SetPointer(finger->position, IsDown(finger->phase),
                          {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
    } else if (_fingerZeroFed) {
        View().LiftPointer();
    }
    _fingerZeroFed = finger != nullptr;
}

}  // namespace engine
