#pragma once

#include <functional>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/input/Touch.h"

class InputSystem;

// Calls its tap action for a touch shorter than THRESHOLD.
class TapComponent : public engine::LogicComponent {
public:
    static constexpr float THRESHOLD = 0.2f;  // seconds

    void Construct(InputSystem* inputSystem);

    const std::function<void()>& TapAction() const { return _tapAction; }
    void SetTapAction(std::function<void()> action) { _tapAction = std::move(action); }

    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<TapComponent>& t);

private:
    void OnTouchStart(const engine::Touch& touch);
    void OnTouchEnd(const engine::Touch& touch);

    std::function<void()> _tapAction;
    float _elapsedTime = 0.f;  // seconds the current touch has lasted
    bool _isTouching = false;
    engine::Ref<InputSystem> _inputSystem;
};
