#include "player/InputSystem.h"

#include <vector>

#include "engine/input/Input.h"

using engine::Touch;
using engine::TouchPhase;

namespace {

bool HasLifted(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

// Finger 0 among this frame's touches, or null.
const Touch* FindFingerZero(std::vector<Touch>& touches) {
    const int count = engine::Input::TouchCount();
    for (int i = 0; i < count; ++i) {
        touches.push_back(engine::Input::GetTouch(i));
    }
    for (const Touch& touch : touches) {
        if (touch.fingerId == 0) {
            return &touch;
        }
    }
    return nullptr;
}

}  // namespace

void InputSystem::Update() {
    std::vector<Touch> touches;
    const Touch* fingerZero = FindFingerZero(touches);
    if (touches.size() == 1 && fingerZero) {
        Dispatch(*fingerZero);
        return;
    }
    if (_dragging && (!fingerZero || HasLifted(*fingerZero))) {
        EndDrag(fingerZero ? *fingerZero : _lastTouch, fingerZero ? fingerZero->phase : TouchPhase::Ended);
    }
}

void InputSystem::OnApplicationPause(bool paused) {
    if (paused && _dragging) {
        EndDrag(_lastTouch, TouchPhase::Canceled);
    }
}

void InputSystem::Dispatch(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began:
            _dragging = true;
            _lastTouch = touch;
            OnTouchStartAction.Raise(touch);
            break;
        case TouchPhase::Moved:
            _dragging = true;
            _lastTouch = touch;
            OnTouchMovedAction.Raise(touch);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            EndDrag(touch, touch.phase);
            break;
        case TouchPhase::Stationary:
            break;
    }
}

void InputSystem::EndDrag(Touch touch, TouchPhase phase) {
    _dragging = false;
    touch.phase = phase;
    _lastTouch = touch;
    OnTouchEndAction.Raise(touch);
}

void InputSystem::Describe(engine::TypeInfo<InputSystem>&) {}
