#pragma once

#include <cstdint>

#include "engine/content/TypeInfo.h"

// The tuning of one orb, authored as a data asset. Only the speed is read: a shot's damage is its
// bullet's own.
struct OrbData {
    static constexpr float kDefaultProjectileSpeed = 1000.f;

    std::int32_t Damage = 0;                          ///< Not read by the game.
    float Delay = 0.f;                                ///< s; not read by the game.
    float ProjectileSpeed = kDefaultProjectileSpeed;  ///< N of the push a shot gets over one physics step.

    static void Describe(engine::TypeInfo<OrbData>& t);
};
