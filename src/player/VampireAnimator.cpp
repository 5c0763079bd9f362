/*
 * Turns the vampire's requests for walking, idling and dying into named animation states, and sets
 * the weight of the attack layer. Despite its name, _isTutorialOn is what permits running: it
 * comes from the saved flag at Start, or is set by tap to play.
 */
#include "player/VampireAnimator.h"

#include "characters/AnimatorHelper.h"
#include "core/GameplayEvents.h"
#include "engine/animation/Animator.h"
#include "framework/save/ISaveSystem.h"
#include "player/Vampire.h"
#include "tutorial/FTUEController.h"

void VampireAnimator::OnActivate() {
    GameplayEvents::TapToPlayAction.Subscribe(this, &VampireAnimator::StartEventListener);
}

void VampireAnimator::OnDeactivate() {
    GameplayEvents::TapToPlayAction.Unsubscribe(this, &VampireAnimator::StartEventListener);
}

void VampireAnimator::Start() {
    // Without a save system or a saved flag this is false, and PlayWalk does nothing until tap to
    // play.
    _isTutorialOn = _saveSystem && _saveSystem->GetValue<bool>(TUTORIAL_FIGHT_ID, false);
}

void VampireAnimator::PlayWalk() {
    if (_isTutorialOn) {
        PlayUnlessCurrent(ANIM_RUN);
    }
}

void VampireAnimator::PlayIdle() {
    PlayUnlessCurrent(ANIM_IDLE);
}

void VampireAnimator::PlayDeath() {
    PlayUnlessCurrent(ANIM_DEATH1);
}

void VampireAnimator::PlayUnlessCurrent(const char* state) {
    AnimatorHelper* helper = _animatorHelper.Get();
    // Callers repeat their requests, death on each update and walk on each finger move. Playing
    // the current state again could restart it.
    if (helper && helper->GetCurrentStateName() != state) {
        helper->Play(state);
    }
}

void VampireAnimator::SetLayerWeight(float weight) {
    const AnimatorHelper* helper = _animatorHelper.Get();
    engine::Animator* animator = helper ? helper->GetAnimator() : nullptr;
    const int layer = animator ? animator->GetLayerIndex(LAYER) : -1;
    // The index is -1 without an animator, and a negative one is never passed on.
    if (layer >= 0) {
        animator->SetLayerWeight(layer, weight);
    }
}

void VampireAnimator::Describe(engine::TypeInfo<VampireAnimator>& t) {
    t.Field("_animatorHelper", &VampireAnimator::_animatorHelper)
        .Field("_vampire", &VampireAnimator::_vampire)
        .Injected("_ftueController", &VampireAnimator::_ftueController)
        .Injected("_saveSystem", &VampireAnimator::_saveSystem);
}
