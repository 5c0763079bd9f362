/*
 * Declares the animation states and the component that sends them to an animator as integers.
 * Update chooses between two states, and PlayAnimationClip accepts the full set.
 */
#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}
class MovementController;
class VirtualJoystick;

// The numbers are written straight into the animator's integer parameter, so changing one changes
// what the animator receives.
enum class AnimState : std::int32_t { IDLE = 0, MOVE = 1, CARRY = 2, DEFAULT = 3 };

inline void Describe(engine::EnumInfo<AnimState>& e) {
    e.Value("IDLE", AnimState::IDLE)
        .Value("MOVE", AnimState::MOVE)
        .Value("CARRY", AnimState::CARRY)
        .Value("DEFAULT", AnimState::DEFAULT);
}

// Drives an animator by two parameters: "Value" (idle or moving) from the joystick and "RunSpeed"
// from the walking speed. Held still while the tutorial camera shows something.
class PlayerAnimatorController : public engine::LogicComponent {
public:
    static constexpr const char* VALUE = "Value";
    static constexpr const char* RUN_SPEED = "RunSpeed";

    // Stores the value as given: true lets Update write, false stops it and leaves the parameters
    // at their last values.
    void LockAnimation(bool value) { _canAnimate = value; }
    void PlayAnimationClip(AnimState state);
    engine::Animator* Animator() const { return _animator.Get(); }
    bool CanAnimate() const { return _canAnimate; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Update() override;

    static void Describe(engine::TypeInfo<PlayerAnimatorController>& t);

private:
    // Looked up on this node in OnCreate rather than listed in Describe, unlike the two references
    // below.
    engine::Ref<engine::Animator> _animator;
    bool _canAnimate = true;
    engine::Ref<MovementController> _movement;
    engine::Ref<VirtualJoystick> _virtualJoystick;
};
