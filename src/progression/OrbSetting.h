#pragma once

#include <cstdint>

#include "engine/content/TypeInfo.h"

// What one kind of bullet deals before any bonus of its shooter, authored as a data asset.
struct OrbSetting {
    std::int32_t Damage = 0;  ///< Base damage of one hit.

    static void Describe(engine::TypeInfo<OrbSetting>& t);
};
