/*
 * Describes the speed settings to the content system and keeps a validated table from staying
 * empty.
 */
#include "player/MoveSpeedTable.h"

void MoveSpeedSetting::Describe(engine::TypeInfo<MoveSpeedSetting>& t) {
    t.Field("Id", &MoveSpeedSetting::Id).Field("MoveSpeed", &MoveSpeedSetting::MoveSpeed);
}

void MoveSpeedTable::OnValidate() {
    // Existing settings are left untouched.
    if (Settings.empty()) {
        Settings.push_back({"default", 5.f});
    }
}

void MoveSpeedTable::Describe(engine::TypeInfo<MoveSpeedTable>& t) {
    t.Field("Settings", &MoveSpeedTable::Settings);
}
