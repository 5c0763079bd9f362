#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/Touch.h"

// Turns the screen's touches into the three notifications the steering listens to. Only a lone
// finger 0 steers: with any other finger on the screen nothing is told, so the joystick keeps what
// it had. A drag that began is always ended once, even when the end never comes as such (a
// cancelled touch, finger 0 lifting while another rests, the game pausing), so nobody walks on
// with no finger down.
class InputSystem : public engine::LogicComponent {
public:
    static constexpr int kExecutionOrder = -100;  // steering is read by everyone else's frame update

    engine::Event<const engine::Touch&> OnTouchStartAction;
    engine::Event<const engine::Touch&> OnTouchEndAction;
    engine::Event<const engine::Touch&> OnTouchMovedAction;

    bool IsDragging() const { return _dragging; }

    void Update() override;
    void OnApplicationPause(bool paused) override;

    static void Describe(engine::TypeInfo<InputSystem>& t);

private:
    void Dispatch(const engine::Touch& touch);
    void BeginDrag(const engine::Touch& touch);
    void EndDrag(engine::Touch touch, engine::TouchPhase phase);
    bool HeldByTheUi(const engine::Touch& fingerZero);

    bool _dragging = false;        // a start or a move was told and no end yet
    bool _fingerZeroOnUi = false;  // finger 0 went down on a widget and has not lifted since
    engine::Touch _lastTouch;      // finger 0 as last told, for an end it never sent itself
};
