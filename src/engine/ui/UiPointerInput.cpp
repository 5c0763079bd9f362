/*
 * Passes the input service's touches to the UI system at the start of a frame, with the finger id
 * as pointer id. The constructor registers the object with the world and the destructor takes it
 * out again, so the world has to outlive it.
 */
#include "engine/ui/UiPointerInput.h"

#include "engine/input/InputService.h"
#include "engine/ui/UiSystem.h"

namespace engine {

UiPointerInput::UiPointerInput(World& world) : _world(world) {
    world.Service<InputService>();
    world.AddSystem(*this, FramePhase::FrameBegin, kFrameOrder);
}

UiPointerInput::~UiPointerInput() {
    _world.RemoveSystem(*this);
}

void UiPointerInput::Step(FramePhase phase) {
    if (phase != FramePhase::FrameBegin) {
        return;
    }
    const InputService& input = _world.Service<InputService>();
    UiSystem& ui = _world.Service<UiSystem>();
    for (int i = 0; i < input.TouchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        switch (touch.phase) {
            case TouchPhase::Began:
                ui.PointerDown(touch.fingerId, touch.position);
                break;
            case TouchPhase::Moved:
                ui.PointerMove(touch.fingerId, touch.position);
                break;
            case TouchPhase::Ended:
                ui.PointerUp(touch.fingerId, touch.position);
                break;
            case TouchPhase::Canceled:
                ui.PointerCancel(touch.fingerId);
                break;
            // A resting finger sends nothing, and its pointer stays pressed until the touch ends
            // or is cancelled.
            case TouchPhase::Stationary:
                break;
        }
    }
}

}  // namespace engine
