#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"

// Where a tutorial step stands; saved by its number.
enum class FTUEState : std::int32_t {
    Locked = 0,    // not done yet
    UnLocked = 1,  // done; final
    Default = 2,   // no state chosen: stands for the step's own default
};

inline void Describe(engine::EnumInfo<FTUEState>& e) {
    e.Value("Locked", FTUEState::Locked)
        .Value("UnLocked", FTUEState::UnLocked)
        .Value("Default", FTUEState::Default);
}
