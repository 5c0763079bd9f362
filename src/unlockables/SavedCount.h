#pragma once

#include <string>

#include "framework/save/SaveMode.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}

// A whole count the player earned (bats owned, blood paid, items in the orb), read back from the store.
// An absent key is `fallback`. A stored value that is not a whole number takes `fallback`, one outside
// [min, max] is clamped (or takes `fallback` when `clamp` is off); either is a warning naming `owner`
// and the key, and the corrected value is written back with `saveMode`, so the warning comes once and
// not at every start.
struct SavedCount {
    std::string key;
    int fallback = 0;
    int min = 0;
    int max = 0;
    Ostravine::Lite::Utils::SaveMode saveMode = Ostravine::Lite::Utils::SaveMode::Force;
    bool clamp = true;

    int Read(Ostravine::Lite::Utils::ISaveSystem& store, const std::string& owner) const;
};
