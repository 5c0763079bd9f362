/*
 * Turns the input system's touch events into a steering direction for others to poll. A start
 * fixes the origin, a move measures the finger against it, and an end clears the direction.
 * Construct makes the three subscriptions and OnDestroy undoes the same three.
 */
#include "player/VirtualJoystick.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "player/InputSystem.h"

namespace {

constexpr float kZeroLength = 1e-5f;  // pixels; anything shorter has no direction

}  // namespace

void VirtualJoystick::Construct(InputSystem* inputSystem) {
    // Without an input system `_inputSystem` stays empty, so OnDestroy has nothing to undo.
    if (!inputSystem) {
        engine::LogError(
            "<color=red>ERROR : InputSystem is not injected </color>no InputSystem to subscribe to");
        return;
    }
    _inputSystem = inputSystem;
    inputSystem->OnTouchStartAction.Subscribe(this, &VirtualJoystick::OnTouchStart);
    inputSystem->OnTouchMovedAction.Subscribe(this, &VirtualJoystick::OnTouchMoved);
    inputSystem->OnTouchEndAction.Subscribe(this, &VirtualJoystick::OnTouchEnd);
}

// The subscriptions live as long as the joystick; the input system may outlive it.
void VirtualJoystick::OnDestroy() {
    if (InputSystem* inputSystem = _inputSystem.Get()) {
        inputSystem->OnTouchStartAction.Unsubscribe(this, &VirtualJoystick::OnTouchStart);
        inputSystem->OnTouchMovedAction.Unsubscribe(this, &VirtualJoystick::OnTouchMoved);
        inputSystem->OnTouchEndAction.Unsubscribe(this, &VirtualJoystick::OnTouchEnd);
    }
}

void VirtualJoystick::OnTouchStart(const engine::Touch& touch) {
    _isTouching = true;
    _startTouchPos = glm::vec3(touch.position, 0.f);
}

void VirtualJoystick::OnTouchMoved(const engine::Touch& touch) {
    glm::vec3 offset = glm::vec3(touch.position, 0.f) - _startTouchPos;
    // Squares are compared to spare a root; an offset that gets past the test is longer than zero,
    // so normalize has a direction to work with.
    if (glm::dot(offset, offset) > INPUT_RANGE * INPUT_RANGE) {
        offset = glm::normalize(offset) * INPUT_RANGE;
    }
    _currentTouchPos = _startTouchPos + offset;
    const float length = glm::length(offset);
    // A finger at (30, 40) from the origin is clamped to (0.0006, 0.0008), length 0.001, and comes
    // out as (0.6, 0.8). Back on the origin the length is 0 and must not be divided by.
    _direction = length > kZeroLength ? glm::vec2(offset) / length : glm::vec2(0.f);
}

void VirtualJoystick::OnTouchEnd(const engine::Touch&) {
    _isTouching = false;
    _direction = glm::vec2(0.f);
}

void VirtualJoystick::Describe(engine::TypeInfo<VirtualJoystick>& t) {
    t.Inject(&VirtualJoystick::Construct);
}
