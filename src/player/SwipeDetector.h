#pragma once

#include <glm/vec2.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/content/WiredEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/Touch.h"

class InputSystem;

// Fast, long strokes become one of four swipe events. Left and right are named after the side the
// stroke starts from, not where it goes: a stroke towards screen-left is a swipe "right".
class SwipeDetector : public engine::LogicComponent {
public:
    void Construct(InputSystem* inputSystem);

    engine::Event<>& OnSwipeUp() { return _onSwipeUp; }
    engine::Event<>& OnSwipeDown() { return _onSwipeDown; }
    engine::Event<>& OnSwipeLeft() { return _onSwipeLeft; }
    engine::Event<>& OnSwipeRight() { return _onSwipeRight; }

    void OnDestroy() override;

    static void Describe(engine::TypeInfo<SwipeDetector>& t);

private:
    void OnTouchDown(const engine::Touch& touch);
    void OnTouchUp(const engine::Touch& touch);
    void RaiseFor(glm::vec2 direction);

    float _maxAngleDiff = 45.f;       // degrees a stroke may stray from an axis
    float _minDist = 60.f;            // pixels a stroke must be longer than
    float _minSpeed = 1500.f;         // pixels per second a stroke must be faster than
    engine::WiredEvent<> _onSwipeUp;  // each also makes the calls set up in content
    engine::WiredEvent<> _onSwipeDown;
    engine::WiredEvent<> _onSwipeLeft;
    engine::WiredEvent<> _onSwipeRight;
    glm::vec2 _startPos{0.f};
    double _mouseDownTime = 0.0;  // seconds of game clock
    engine::Ref<InputSystem> _inputSystem;
};
