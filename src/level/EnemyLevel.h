/*
 * Numbers the strength tiers from zero, one below their names (SIX is 5), and lists each name for
 * the engine's enum description; a new tier needs both.
 */
#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"

// An enemy's strength tier.
enum class EnemyLevel : std::int32_t {
    ONE = 0,
    TWO = 1,
    THREE = 2,
    FOUR = 3,
    FIVE = 4,
    SIX = 5,
};

inline void Describe(engine::EnumInfo<EnemyLevel>& e) {
    e.Value("ONE", EnemyLevel::ONE)
        .Value("TWO", EnemyLevel::TWO)
        .Value("THREE", EnemyLevel::THREE)
        .Value("FOUR", EnemyLevel::FOUR)
        .Value("FIVE", EnemyLevel::FIVE)
        .Value("SIX", EnemyLevel::SIX);
}
