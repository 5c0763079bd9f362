#pragma once

#include <cstdint>

// Which gate a teleport goes through, and so where it leads.
enum class PortalType : std::int32_t {
    BASE = 0,        // the gate in the base, leads to the arena
    ARENA = 1,       // the arena's gate, leads home
    EndTrigger = 2,  // the level end, leads home
    Tutorial = 3,    // the tutorial gate, leads to the arena
};
