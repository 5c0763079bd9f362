#pragma once

#include <glm/vec2.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/input/Touch.h"

class InputSystem;

// Frame-to-frame drag offsets in screen widths, once the finger has left a dead zone.
class DragControl : public engine::LogicComponent {
public:
    void Construct(InputSystem* inputSystem);

    glm::vec2 Offset() const { return _offset; }  // last frame's movement × _factor, in screen widths
    void ResetOffset();                           // while touching: measure again from the finger

    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<DragControl>& t);

private:
    void OnTouchStart(const engine::Touch& touch);
    void OnTouchEnd(const engine::Touch& touch);

    float _deadZone = 0.05f;  // screen widths the finger must travel before the drag counts
    float _factor = 1.f;      // scale of the offset
    bool _isTouching = false;
    glm::vec2 _startTouchPos{0.f};
    bool _moving = false;
    glm::vec2 _offset{0.f};
    engine::Ref<InputSystem> _inputSystem;
};
