#pragma once

#include <string>
#include <vector>

#include "engine/content/TypeInfo.h"

// One named walking speed.
struct MoveSpeedSetting {
    std::string Id;         ///< Name of the setting.
    float MoveSpeed = 0.f;  ///< m/s.

    static void Describe(engine::TypeInfo<MoveSpeedSetting>& t);
};

// Named walking speeds for authoring; the movement controller takes its speed from its own field.
struct MoveSpeedTable {
    std::vector<MoveSpeedSetting> Settings;

    // An empty table being edited gets one setting to start from: "default" at 5 m/s.
    void OnValidate();

    static void Describe(engine::TypeInfo<MoveSpeedTable>& t);
};
