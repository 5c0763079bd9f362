#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"

// The kinds of short pooled effects gameplay asks for; the values are stored in the effect database.
enum class VFXType : std::int32_t {
    collect = 0,      // tutorial pick-up step hiding
    drop = 1,         // tutorial drop step hiding
    blood = 2,        // a cow or the vampire taking damage
    hit = 3,          // vampiric and wizard bullets hitting
    hitFire = 4,      // a fire bullet hitting
    hitElectric = 5,  // a frost bullet hitting
    poof = 6,         // a bat produced, the bat base teleporting
    heal = 7,         // the health replenisher healing
    die = 8,          // a character killed
    teleport = 9,     // the bat base teleporting
};

inline void Describe(engine::EnumInfo<VFXType>& e) {
    e.Value("collect", VFXType::collect)
        .Value("drop", VFXType::drop)
        .Value("blood", VFXType::blood)
        .Value("hit", VFXType::hit)
        .Value("hitFire", VFXType::hitFire)
        .Value("hitElectric", VFXType::hitElectric)
        .Value("poof", VFXType::poof)
        .Value("heal", VFXType::heal)
        .Value("die", VFXType::die)
        .Value("teleport", VFXType::teleport);
}
