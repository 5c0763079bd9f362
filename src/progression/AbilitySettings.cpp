/*
 * Ties the tuning of an ability to the field names by which content refers to it, leading
 * underscores included.
 */
#include "progression/AbilitySettings.h"

void AbilitySettings::Describe(engine::TypeInfo<AbilitySettings>& t) {
    t.Field("_abilityType", &AbilitySettings::_abilityType)
        .Field("_vfxType", &AbilitySettings::_vfxType)
        .Field("_damageType", &AbilitySettings::_damageType)
        .Field("Damage", &AbilitySettings::Damage)
        .Field("DamageOverTime", &AbilitySettings::DamageOverTime);
}
