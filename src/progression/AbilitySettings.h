#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"
#include "engine/content/TypeInfo.h"
#include "presentation/VFXType.h"

enum class AbilityType : std::int32_t { Default = 0, Fire = 1, Poison = 2, ice = 3 };
// How an ability hurts: once, a little every second, or everyone in an area.
enum class DamageType : std::int32_t { Instant = 0, OverTime = 1, AreaEffect = 2 };

inline void Describe(engine::EnumInfo<AbilityType>& e) {
    e.Value("Default", AbilityType::Default)
        .Value("Fire", AbilityType::Fire)
        .Value("Poison", AbilityType::Poison)
        .Value("ice", AbilityType::ice);
}
inline void Describe(engine::EnumInfo<DamageType>& e) {
    e.Value("Instant", DamageType::Instant)
        .Value("OverTime", DamageType::OverTime)
        .Value("AreaEffect", DamageType::AreaEffect);
}

// The tuning of one ability, authored as a data asset. No ability is part of the game yet.
struct AbilitySettings {
    AbilityType _abilityType = AbilityType::Default;
    VFXType _vfxType = VFXType::hit;
    DamageType _damageType = DamageType::Instant;
    float Damage = 0.f;          ///< Dealt at once to every receiver.
    float DamageOverTime = 0.f;  ///< Dealt to every receiver each second of a timed hurt.

    static void Describe(engine::TypeInfo<AbilitySettings>& t);
};
