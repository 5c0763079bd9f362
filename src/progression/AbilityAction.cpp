/*
 * Applies damage from the settings to the receivers that still exist, either once or through a
 * sequence of one-second ticks.
 */
#include "progression/AbilityAction.h"

#include "engine/sequence/SequenceScheduler.h"

void AbilityAction::DamageAll(float damage) {
    for (const engine::Ref<IDamageable>& receiver : _receivers) {
        if (receiver) {
            receiver->Damage(damage);
        }
    }
}

void AbilityAction::InstantDamage() {
    if (_settings) {
        DamageAll(_settings->Damage);
    }
}

// A new call leaves a running sequence alone, so overlapping calls add their damage.
void AbilityAction::DamageOverTime(int seconds) {
    if (_settings && seconds > 0) {
        StartSequence(Co_DamageOverTime(seconds));
    }
}

engine::Sequence AbilityAction::Co_DamageOverTime(int seconds) {
    for (int i = 0; i < seconds; ++i) {
        // The wait comes first: 3 seconds give hits after about 1, 2 and 3 s, none at the call.
        co_await engine::Wait(1.f);
        DamageAll(_settings->DamageOverTime);
    }
}

void AbilityAction::Describe(engine::TypeInfo<AbilityAction>& t) {
    t.Field("_settings", &AbilityAction::_settings)
        .Field("_receivers", &AbilityAction::_receivers)
        .Operation("InstantDamage", &AbilityAction::InstantDamage);
}
