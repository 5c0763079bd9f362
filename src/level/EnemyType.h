#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"

// The kinds of human enemy; with the level, what picks a character's settings when it is spawned.
enum class EnemyType : std::int32_t {
    PEASANT = 0,
    SOLDIER = 1,
    BRUTE = 2,
    ARCH_MAGE = 3,
    ARCHERY = 4,
};

inline void Describe(engine::EnumInfo<EnemyType>& e) {
    e.Value("PEASANT", EnemyType::PEASANT)
        .Value("SOLDIER", EnemyType::SOLDIER)
        .Value("BRUTE", EnemyType::BRUTE)
        .Value("ARCH_MAGE", EnemyType::ARCH_MAGE)
        .Value("ARCHERY", EnemyType::ARCHERY);
}
