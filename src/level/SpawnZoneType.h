/*
 * Numbers the nine spawn zones and gives each the text name under which reflection knows it.
 */
#pragma once

#include <cstdint>

#include "engine/content/EnumInfo.h"

// Which spawn zone of an arena environment a zone record of a level fills.
enum class SpawnZoneType : std::int32_t {
    // Values run one below the number in the name: zone1 is 0 and zone9 is 8.
    zone1 = 0,
    zone2 = 1,
    zone3 = 2,
    zone4 = 3,
    zone5 = 4,
    zone6 = 5,
    zone7 = 6,
    zone8 = 7,
    zone9 = 8,
};

// A new zone needs an entry here as well as in the enum.
inline void Describe(engine::EnumInfo<SpawnZoneType>& e) {
    e.Value("zone1", SpawnZoneType::zone1)
        .Value("zone2", SpawnZoneType::zone2)
        .Value("zone3", SpawnZoneType::zone3)
        .Value("zone4", SpawnZoneType::zone4)
        .Value("zone5", SpawnZoneType::zone5)
        .Value("zone6", SpawnZoneType::zone6)
        .Value("zone7", SpawnZoneType::zone7)
        .Value("zone8", SpawnZoneType::zone8)
        .Value("zone9", SpawnZoneType::zone9);
}
