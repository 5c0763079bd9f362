#pragma once

#include <cstdint>

// What a haptic notification tells the player.
enum class HapticNotificationType : std::int32_t {
    Success = 0,
    Warning = 1,
    Error = 2,
};
