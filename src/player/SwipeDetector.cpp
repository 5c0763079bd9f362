/*
 * Measures the straight line between touch start and touch end and raises one swipe event if it is
 * long and fast enough. Construct subscribes to the input system, OnTouchDown stores position and
 * time, and OnTouchUp compares against them before RaiseFor picks the axis.
 */
#include "player/SwipeDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "player/InputSystem.h"

namespace {

// Degrees between two directions; 0 when either has no length.
float AngleBetween(glm::vec2 a, glm::vec2 b) {
    // One square root of the two squared lengths multiplied gives the product of the lengths.
    const float lengths = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (lengths < 1e-15f) {
        return 0.f;
    }
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    const float cosine = std::clamp(glm::dot(a, b) / lengths, -1.f, 1.f);
    return glm::degrees(std::acos(cosine));
}

}  // namespace

void SwipeDetector::Construct(InputSystem* inputSystem) {
    if (!inputSystem) {
        engine::LogError("<color=red> ERROR </color>no InputSystem to subscribe to");
        return;
    }
    _inputSystem = inputSystem;
    inputSystem->OnTouchEndAction.Subscribe(this, &SwipeDetector::OnTouchUp);
    inputSystem->OnTouchStartAction.Subscribe(this, &SwipeDetector::OnTouchDown);
}

void SwipeDetector::OnDestroy() {
    if (InputSystem* inputSystem = _inputSystem.Get()) {
        inputSystem->OnTouchEndAction.Unsubscribe(this, &SwipeDetector::OnTouchUp);
        inputSystem->OnTouchStartAction.Unsubscribe(this, &SwipeDetector::OnTouchDown);
    }
}

void SwipeDetector::OnTouchDown(const engine::Touch& touch) {
    _startPos = touch.position;
    _mouseDownTime = engine::Time::TimeSinceStart();
}

void SwipeDetector::OnTouchUp(const engine::Touch& touch) {
    const glm::vec2 stroke = touch.position - _startPos;
    const float distance = glm::length(stroke);
    const double elapsed = engine::Time::TimeSinceStart() - _mouseDownTime;
    // A stroke inside no time at all (a paused clock) is as fast as any.
    const float speed =
        elapsed > 0.0 ? static_cast<float>(distance / elapsed) : std::numeric_limits<float>::infinity();
    // Both limits must be exceeded: 100 pixels in 0.05 s is 2000 per second and passes, while 50
    // pixels in 0.02 s is faster but too short.
    if (speed > _minSpeed && distance > _minDist) {
        RaiseFor(distance > 1e-5f ? stroke / distance : glm::vec2(0.f));
    }
}

// Horizontal is tested first and wins where the ranges overlap, which takes a _maxAngleDiff above
// 45. Direction (0.8, 0.6) lies about 143.1 degrees from left, so 180 - 143.1 = 36.9 is under 45
// and _onSwipeLeft is raised. With a smaller limit, strokes between the axes raise nothing.
void SwipeDetector::RaiseFor(glm::vec2 direction) {
    const float fromLeft = AngleBetween(direction, glm::vec2(-1.f, 0.f));
    if (fromLeft < _maxAngleDiff) {
        _onSwipeRight.Raise();
        return;
    }
    if (180.f - fromLeft < _maxAngleDiff) {
        _onSwipeLeft.Raise();
        return;
    }
    const float fromUp = AngleBetween(direction, glm::vec2(0.f, 1.f));
    if (fromUp < _maxAngleDiff) {
        _onSwipeUp.Raise();
    } else if (180.f - fromUp < _maxAngleDiff) {
        _onSwipeDown.Raise();
    }
}

void SwipeDetector::Describe(engine::TypeInfo<SwipeDetector>& t) {
    t.Field("_maxAngleDiff", &SwipeDetector::_maxAngleDiff)
        .Field("_minDist", &SwipeDetector::_minDist)
        .Field("_minSpeed", &SwipeDetector::_minSpeed)
        .Field("_onSwipeUp", &SwipeDetector::_onSwipeUp)
        .Field("_onSwipeDown", &SwipeDetector::_onSwipeDown)
        .Field("_onSwipeLeft", &SwipeDetector::_onSwipeLeft)
        .Field("_onSwipeRight", &SwipeDetector::_onSwipeRight)
        .Inject(&SwipeDetector::Construct);
}
