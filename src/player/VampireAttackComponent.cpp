/*
 * Turns the vampire's attack event, raised in each frame with a foe in range, into shots spaced by
 * _attackDelay.
 */
#include "player/VampireAttackComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "player/Vampire.h"
#include "progression/AbilityController.h"

void VampireAttackComponent::Start() {
    Vampire* vampire = _vampire.Get();
    if (!vampire) {
        engine::LogWarning("VampireAttackComponent on " + GetNode().Name() +
                           ": _vampire is empty; it never attacks");
        return;
    }
    vampire->VampireAttackAction.Subscribe(this, &VampireAttackComponent::Attack);
    // OnDestroy unsubscribes only when this was set, so a component that never started leaves the
    // event alone.
    _listening = true;
}

void VampireAttackComponent::OnDestroy() {
    Vampire* vampire = _vampire.Get();
    if (vampire && _listening) {
        vampire->VampireAttackAction.Unsubscribe(this, &VampireAttackComponent::Attack);
    }
}

void VampireAttackComponent::Attack() {
    // The subscription lasts until OnDestroy, so a disabled component is still called and has to
    // ignore it here.
    if (!IsActiveAndEnabled()) {
        return;
    }
    // Time gathers only on frames with a foe in range and is kept between fights. With a delay of
    // 0.5 and frames of 0.25 s, the third call reaches 0.75 and shoots; 0.5 itself is not enough.
    _timer += engine::Time::DeltaTime();
    if (!(_timer > _attackDelay)) {
        return;
    }
    _timer = 0.f;
    if (AbilityController* abilities = _abilityController.Get()) {
        abilities->Shoot();
    }
}

void VampireAttackComponent::Describe(engine::TypeInfo<VampireAttackComponent>& t) {
    t.Field("_abilityController", &VampireAttackComponent::_abilityController)
        .Field("_vampire", &VampireAttackComponent::_vampire)
        .Field("_attackDelay", &VampireAttackComponent::_attackDelay)
        .Field("_attackPoint", &VampireAttackComponent::_attackPoint);
}
