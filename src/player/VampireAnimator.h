#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
class AnimatorHelper;
class FTUEController;
class Vampire;

// The vampire's named animation states and the upper-body "Mask" layer its attacks blend in. A new
// player's vampire does not run on a dragged finger until tap to play.
class VampireAnimator : public engine::LogicComponent {
public:
    static constexpr const char* TUTORIAL_FIGHT_ID = "tutorial_fight_completed";
    static constexpr const char* ANIM_IDLE = "IDLE";
    static constexpr const char* ANIM_RUN = "RUN";
    static constexpr const char* ANIM_DEATH1 = "DEATH1";
    static constexpr const char* ANIM_CHARGE = "CHARGE";
    static constexpr const char* LAYER = "Mask";

    void PlayIdle();
    void PlayWalk();
    void PlayDeath();
    void PlayAttack() {}  // attacks show through the mask layer's weight, not a state
    void SetLayerWeight(float weight);
    void SetAttackingValue(float value) { SetLayerWeight(value); }
    void StartEventListener() { _isTutorialOn = true; }
    bool IsTutorialOn() const { return _isTutorialOn; }
    AnimatorHelper* Helper() const { return _animatorHelper.Get(); }

    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override;

    static void Describe(engine::TypeInfo<VampireAnimator>& t);

private:
    void PlayUnlessCurrent(const char* state);

    engine::Ref<AnimatorHelper> _animatorHelper;
    engine::Ref<Vampire> _vampire;
    engine::Ref<FTUEController> _ftueController;  // injected, not read
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem =
        nullptr;  // injected; project scope, outlives the scene
    bool _isTutorialOn = false;
};
