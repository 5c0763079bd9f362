/*
 * Exposes a bullet's base damage to content by name.
 */
#include "progression/OrbSetting.h"

void OrbSetting::Describe(engine::TypeInfo<OrbSetting>& t) {
    t.Field("Damage", &OrbSetting::Damage);
}
