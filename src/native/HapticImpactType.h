#pragma once

#include <cstdint>

// How hard a haptic impact feels.
enum class HapticImpactType : std::int32_t {
    Light = 0,
    Medium = 1,
    Heavy = 2,
};
