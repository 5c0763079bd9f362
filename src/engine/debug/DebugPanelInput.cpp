#include "engine/debug/DebugPanelInput.h"

#include "engine/debug/DebugPanel.h"
#include "engine/input/InputService.h"

namespace engine {

DebugPanelInput::DebugPanelInput(World& world) : _world(world) {
    world.Service<InputService>();
    world.Service<DebugPanel>();  // its frame meter hears the game from the first frame
    world.AddSystem(*this, FramePhase::FrameBegin, kFrameOrder);
}

DebugPanelInput::~DebugPanelInput() {
    _world.RemoveSystem(*this);
}

void DebugPanelInput::Step(FramePhase phase) {
    if (phase != FramePhase::FrameBegin) {
        return;
    }
    const InputService& input = _world.Service<InputService>();
    int down = 0;
    for (int i = 0; i < input.TouchCount(); ++i) {
        const TouchPhase touch = input.GetTouch(i).phase;
        down += touch != TouchPhase::Ended && touch != TouchPhase::Canceled ? 1 : 0;
    }
    DebugPanel& panel = _world.Service<DebugPanel>();
    panel.OnTouchCount(down);
    if (input.GetKeyUp(KeyCode::F1)) {
        panel.OnToggleKey();
    }
}

}  // namespace engine
