/*
 * Each frame, translates the joystick and walking speed into animator parameters. OnCreate finds
 * the animator that the other methods write to, and the pause event, heard while active, switches
 * Update's writing on or off.
 */
#include "player/PlayerAnimatorController.h"

#include "core/GameplayEvents.h"
#include "engine/animation/Animator.h"
#include "engine/core/Node.h"
#include "player/MovementController.h"
#include "player/VirtualJoystick.h"

void PlayerAnimatorController::OnCreate() {
    _animator = GetNode().GetComponent<engine::Animator>();
}

void PlayerAnimatorController::OnActivate() {
    GameplayEvents::PauseEvent.Subscribe(this, &PlayerAnimatorController::LockAnimation);
}

void PlayerAnimatorController::OnDeactivate() {
    GameplayEvents::PauseEvent.Unsubscribe(this, &PlayerAnimatorController::LockAnimation);
}

// Ignores _canAnimate, so a state can be set while Update is held. Once Update runs again it
// overwrites that state with IDLE or MOVE.
void PlayerAnimatorController::PlayAnimationClip(AnimState state) {
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetInteger(VALUE, static_cast<int>(state));
    }
}

void PlayerAnimatorController::Update() {
    engine::Animator* animator = _animator.Get();
    if (!_canAnimate || !animator) {
        return;
    }
    const VirtualJoystick* joystick = _virtualJoystick.Get();
    // Touching is enough for MOVE, even with the stick at its centre. On release RunSpeed keeps
    // its last value, and a missing joystick counts as idle.
    if (!joystick || !joystick->IsTouching()) {
        animator->SetInteger(VALUE, static_cast<int>(AnimState::IDLE));
        return;
    }
    animator->SetInteger(VALUE, static_cast<int>(AnimState::MOVE));
    if (const MovementController* movement = _movement.Get()) {
        animator->SetFloat(RUN_SPEED, movement->CurrentMoveSpeed());
    }
}

void PlayerAnimatorController::Describe(engine::TypeInfo<PlayerAnimatorController>& t) {
    t.Field("_movement", &PlayerAnimatorController::_movement)
        .Field("_virtualJoystick", &PlayerAnimatorController::_virtualJoystick);
}
