/*
 * Exposes an orb's damage, delay and projectile speed to content under their member names.
 */
#include "progression/OrbData.h"

void OrbData::Describe(engine::TypeInfo<OrbData>& t) {
    t.Field("Damage", &OrbData::Damage)
        .Field("Delay", &OrbData::Delay)
        .Field("ProjectileSpeed", &OrbData::ProjectileSpeed);
}
