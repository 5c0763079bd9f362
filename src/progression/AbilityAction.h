#pragma once

#include <vector>

#include "characters/IDamageable.h"
#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"
#include "progression/AbilitySettings.h"

// An ability at work on the characters it reaches: hurt them at once, or a little every second for a
// while. No flow of the game starts one yet.
class AbilityAction : public engine::LogicComponent {
public:
    void AddReceiver(IDamageable& receiver) { _receivers.emplace_back(&receiver); }
    void SetSettings(engine::AssetRef<AbilitySettings> settings) { _settings = std::move(settings); }

    void InstantDamage();              // `Damage` to every receiver still there
    void DamageOverTime(int seconds);  // `DamageOverTime` to each, at the end of each of the coming seconds

    static void Describe(engine::TypeInfo<AbilityAction>& t);

private:
    engine::Sequence Co_DamageOverTime(int seconds);
    void DamageAll(float damage);

    engine::AssetRef<AbilitySettings> _settings;
    std::vector<engine::Ref<IDamageable>> _receivers;
};
