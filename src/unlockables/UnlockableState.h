#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"

// Where an unlockable thing stands; saved by its number.
enum class UnlockableState : std::int32_t {
    Unlocked = 0,  // open; its content is shown
    Locked = 1,    // visible with its price, waiting to be paid
    Hidden = 2,    // not offered yet: a prerequisite is still closed
    Default = 3,   // no state chosen: stands for the unlockable's own default
};

inline void Describe(engine::EnumInfo<UnlockableState>& e) {
    e.Value("Unlocked", UnlockableState::Unlocked)
        .Value("Locked", UnlockableState::Locked)
        .Value("Hidden", UnlockableState::Hidden)
        .Value("Default", UnlockableState::Default);
}
