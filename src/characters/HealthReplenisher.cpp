/*
 * Ties one health system to the game-wide heal event. Activation subscribes and deactivation
 * unsubscribes with the same object and method, so the two must stay a matching pair.
 */
#include "characters/HealthReplenisher.h"

#include "characters/HealthSystem.h"
#include "core/GameplayEvents.h"
#include "engine/core/Node.h"

void HealthReplenisher::SetHealthSystem(HealthSystem& healthSystem, std::int32_t healAmount) {
    _healthSystem = healthSystem;
    _healAmount = healAmount;
}

void HealthReplenisher::OnActivate() {
    GameplayEvents::HealAction.Subscribe(this, &HealthReplenisher::OnHeal);
}

void HealthReplenisher::OnDeactivate() {
    GameplayEvents::HealAction.Unsubscribe(this, &HealthReplenisher::OnHeal);
}

void HealthReplenisher::OnHeal() {
    if (HealthSystem* health = _healthSystem.Get()) {
        health->Heal(_healAmount);
    }
    // Sent outside the test above, so the effect shows even when health is already full or there
    // is no health system.
    GameplayEvents::SendVFXAction(VFXType::heal, GetNode().Position());
}

void HealthReplenisher::Describe(engine::TypeInfo<HealthReplenisher>& t) {
    t.Field("_healthSystem", &HealthReplenisher::_healthSystem)
        .Field("_healAmount", &HealthReplenisher::_healAmount);
}
