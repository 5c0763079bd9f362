/*
 * Tells a tap from a longer press: a touch start zeroes the timer, Update adds frame time while
 * the finger is down, and the touch end compares the sum with THRESHOLD.
 */
#include "player/TapComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "player/InputSystem.h"

void TapComponent::Construct(InputSystem* inputSystem) {
    if (!inputSystem) {
        engine::LogError("<color=red> ERROR </color>no InputSystem to subscribe to");
        return;
    }
    _inputSystem = inputSystem;
    inputSystem->OnTouchEndAction.Subscribe(this, &TapComponent::OnTouchEnd);
    inputSystem->OnTouchStartAction.Subscribe(this, &TapComponent::OnTouchStart);
}

void TapComponent::OnDestroy() {
    // The reference is empty when Construct was given no InputSystem, and then there is nothing to
    // unsubscribe.
    if (InputSystem* inputSystem = _inputSystem.Get()) {
        inputSystem->OnTouchEndAction.Unsubscribe(this, &TapComponent::OnTouchEnd);
        inputSystem->OnTouchStartAction.Unsubscribe(this, &TapComponent::OnTouchStart);
    }
}

void TapComponent::Update() {
    if (_isTouching) {
        _elapsedTime += engine::Time::DeltaTime();
    }
}

void TapComponent::OnTouchStart(const engine::Touch&) {
    _isTouching = true;
    _elapsedTime = 0.f;
}

// A long touch leaves everything as it is at its end; the next touch starts afresh anyway.
void TapComponent::OnTouchEnd(const engine::Touch&) {
    // A touch of 0.15 s passes on to the action, while one of exactly 0.2 s already counts as
    // long.
    if (_elapsedTime >= THRESHOLD) {
        return;
    }
    if (_tapAction) {
        _tapAction();
    }
    _elapsedTime = 0.f;
    _isTouching = false;
}

void TapComponent::Describe(engine::TypeInfo<TapComponent>& t) {
    t.Inject(&TapComponent::Construct);
}
