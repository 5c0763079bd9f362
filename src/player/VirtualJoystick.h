#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Touch.h"

class InputSystem;

// The one-finger joystick: where the finger went down is the origin, and the way from the origin to
// the finger is the walking direction, always of length 1 however far the finger went. The origin
// stays where it was put down.
class VirtualJoystick : public engine::LogicComponent {
public:
    static constexpr float INPUT_RANGE = 0.001f;  // pixels; how far the clamped drag point may stray

    void Construct(InputSystem* inputSystem);

    bool IsTouching() const { return _isTouching; }
    glm::vec2 Offset() const { return _direction; }  // unit steering direction (x right, y up), or (0, 0)

    void OnDestroy() override;

    static void Describe(engine::TypeInfo<VirtualJoystick>& t);

private:
    void OnTouchStart(const engine::Touch& touch);
    void OnTouchMoved(const engine::Touch& touch);
    void OnTouchEnd(const engine::Touch& touch);

    bool _isTouching = false;
    glm::vec2 _direction{0.f};
    glm::vec3 _startTouchPos{0.f};
    glm::vec3 _currentTouchPos{0.f};
    engine::Ref<InputSystem> _inputSystem;
};
