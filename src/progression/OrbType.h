#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"

// What an orb fires; orb icons and the orbs they switch on are matched by it.
enum class OrbType : std::int32_t { Default = 0, Vampiric = 1, Fire = 2, Ice = 3 };

inline void Describe(engine::EnumInfo<OrbType>& e) {
    e.Value("Default", OrbType::Default)
        .Value("Vampiric", OrbType::Vampiric)
        .Value("Fire", OrbType::Fire)
        .Value("Ice", OrbType::Ice);
}
