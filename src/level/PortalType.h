#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"

// Which gate a teleport goes through, and so where it leads.
enum class PortalType : std::int32_t {
    BASE = 0,        // the gate in the base, leads to the arena
    ARENA = 1,       // the arena's gate, leads home
    EndTrigger = 2,  // the level end, leads home
    Tutorial = 3,    // the tutorial gate, leads to the arena
};

inline void Describe(engine::EnumInfo<PortalType>& e) {
    e.Value("BASE", PortalType::BASE)
        .Value("ARENA", PortalType::ARENA)
        .Value("EndTrigger", PortalType::EndTrigger)
        .Value("Tutorial", PortalType::Tutorial);
}
