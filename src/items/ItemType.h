#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"

// The kinds of item the game moves. `Size` counts the real kinds and is never an item itself.
enum class ItemType : std::int32_t {
    BloodOrb = 0,
    Size = 1,
};

// What a counted storage announces after each change.
enum class StorageChangeType : std::int32_t {
    ItemAdded = 0,
    ItemRemoved = 1,
    ItemType = 2,  // switched to another type, and emptied on the way
};

enum class ItemMoverType : std::int32_t {
    TimeBased = 0,
    DurationBased = 1,
};

inline void Describe(engine::EnumInfo<ItemType>& e) {
    e.Value("BloodOrb", ItemType::BloodOrb).Value("Size", ItemType::Size);
}
inline void Describe(engine::EnumInfo<StorageChangeType>& e) {
    e.Value("ItemAdded", StorageChangeType::ItemAdded)
        .Value("ItemRemoved", StorageChangeType::ItemRemoved)
        .Value("ItemType", StorageChangeType::ItemType);
}
inline void Describe(engine::EnumInfo<ItemMoverType>& e) {
    e.Value("TimeBased", ItemMoverType::TimeBased).Value("DurationBased", ItemMoverType::DurationBased);
}
