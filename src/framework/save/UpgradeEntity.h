#pragma once

#include <cstdint>

#include "engine/content/TypeInfo.h"

namespace Ostravine::Lite::Utils {

// The saved state of an upgradeable trigger: its upgrade level. Stored as {"currentLevel":3}.
struct UpgradeEntity {
    std::int32_t currentLevel = 0;

    UpgradeEntity() = default;
    explicit UpgradeEntity(std::int32_t level) : currentLevel(level) {}

    friend bool operator==(const UpgradeEntity&, const UpgradeEntity&) = default;

    static void Describe(engine::TypeInfo<UpgradeEntity>& t) {
        t.Field("currentLevel", &UpgradeEntity::currentLevel);
    }
};

}  // namespace Ostravine::Lite::Utils
