/*
 * Measures how far a held finger moves per frame. Touch events from InputSystem open and close a
 * drag, while Update reads the pointer and works out the offset. Construct must run first, since
 * it makes the subscriptions that OnDestroy takes back.
 */
#include "player/DragControl.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "player/InputSystem.h"

void DragControl::Construct(InputSystem* inputSystem) {
    if (!inputSystem) {
        engine::LogError("<color=red> ERROR </color>no InputSystem to subscribe to");
        return;
    }
    _inputSystem = inputSystem;
    inputSystem->OnTouchStartAction.Subscribe(this, &DragControl::OnTouchStart);
    inputSystem->OnTouchEndAction.Subscribe(this, &DragControl::OnTouchEnd);
}

void DragControl::OnDestroy() {
    if (InputSystem* inputSystem = _inputSystem.Get()) {
        inputSystem->OnTouchStartAction.Unsubscribe(this, &DragControl::OnTouchStart);
        inputSystem->OnTouchEndAction.Unsubscribe(this, &DragControl::OnTouchEnd);
    }
}

void DragControl::ResetOffset() {
    if (_isTouching) {
        _startTouchPos = engine::Input::PointerPosition();
    }
}

void DragControl::Update() {
    if (!_isTouching) {
        return;
    }
    const glm::vec2 pointer = engine::Input::PointerPosition();
    // Both axes are divided by the width, so equal distances count equally in either direction: on
    // a screen 1000 pixels wide, 50 pixels are 0.05.
    const glm::vec2 moved = (pointer - _startTouchPos) / engine::Input::ScreenSize().x;
    if (glm::length(moved) > _deadZone) {
        _moving = true;
    }
    if (_moving) {
        _offset = moved * _factor;
        // Moving the origin makes the next offset cover one frame only. Inside the dead zone it
        // stays put, so slow travel still adds up.
        _startTouchPos = pointer;
    }
}

void DragControl::OnTouchStart(const engine::Touch& touch) {
    _isTouching = true;
    _startTouchPos = touch.position;
}

void DragControl::OnTouchEnd(const engine::Touch&) {
    _isTouching = false;
    _moving = false;
}

void DragControl::Describe(engine::TypeInfo<DragControl>& t) {
    t.Field("_deadZone", &DragControl::_deadZone)
        .Field("_factor", &DragControl::_factor)
        .Inject(&DragControl::Construct);
}
