#include "player/InputSystem.h"

#include <optional>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

using engine::Touch;
using engine::TouchPhase;

namespace {

bool HasLifted(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

// Finger 0 among this frame's touches, if it is down.
std::optional<Touch> FindFingerZero() {
    const int count = engine::Input::TouchCount();
    for (int i = 0; i < count; ++i) {
        const Touch touch = engine::Input::GetTouch(i);
        if (touch.fingerId == 0) {
            return touch;
        }
    }
    return std::nullopt;
}

}  // namespace

void InputSystem::Update() {
    const std::optional<Touch> fingerZero = FindFingerZero();
    if (fingerZero && HeldByTheUi(*fingerZero)) {
        return;
    }
    if (engine::Input::TouchCount() == 1 && fingerZero) {
        Dispatch(*fingerZero);
        return;
    }
    if (_dragging && (!fingerZero || HasLifted(*fingerZero))) {
        EndDrag(fingerZero ? *fingerZero : _lastTouch, fingerZero ? fingerZero->phase : TouchPhase::Ended);
    }
}

// A finger that went down on a widget is the UI's until it lifts, so pressing a button never walks
// the vampire; one that went down on the world keeps steering even when it passes over a widget.
bool InputSystem::HeldByTheUi(const Touch& fingerZero) {
    if (!_dragging && fingerZero.phase == TouchPhase::Began) {
        _fingerZeroOnUi = GetWorld().Service<engine::UiSystem>().IsPointerOverUi(fingerZero.fingerId);
    }
    const bool held = _fingerZeroOnUi;
    if (HasLifted(fingerZero)) {
        _fingerZeroOnUi = false;
    }
    return held;
}

void InputSystem::OnApplicationPause(bool paused) {
    if (paused && _dragging) {
        EndDrag(_lastTouch, TouchPhase::Canceled);
    }
}

// A finger that was already down when this input system began to listen (held through a level's
// reload, or resting on the screen when the game came back from a pause) starts its drag where it is
// first seen: steering from an origin it never reported would point the joystick at the screen's
// corner instead of along the finger's way.
void InputSystem::Dispatch(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began:
            BeginDrag(touch);
            break;
        case TouchPhase::Moved:
            if (!_dragging) {
                BeginDrag(touch);
                break;
            }
            _lastTouch = touch;
            OnTouchMovedAction.Raise(touch);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            EndDrag(touch, touch.phase);
            break;
        case TouchPhase::Stationary:
            if (!_dragging) {
                BeginDrag(touch);
            }
            break;
    }
}

void InputSystem::BeginDrag(const Touch& touch) {
    _dragging = true;
    _lastTouch = touch;
    Touch start = touch;
    start.phase = TouchPhase::Began;
    start.deltaPosition = glm::vec2(0.f);
    OnTouchStartAction.Raise(start);
}

void InputSystem::EndDrag(Touch touch, TouchPhase phase) {
    _dragging = false;
    touch.phase = phase;
    _lastTouch = touch;
    OnTouchEndAction.Raise(touch);
}

void InputSystem::Describe(engine::TypeInfo<InputSystem>&) {}
