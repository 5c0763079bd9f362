/*
 * Sets playerInZone from the latest trigger contact, whichever collider made it.
 */
#include "items/ZoneBase.h"

void ZoneBase::OnEnter(engine::Collider&) {
    playerInZone = true;
}

void ZoneBase::OnExit(engine::Collider&) {
    playerInZone = false;
}

void ZoneBase::Describe(engine::TypeInfo<ZoneBase>& t) {
    t.Field("zoneType", &ZoneBase::zoneType);
}
