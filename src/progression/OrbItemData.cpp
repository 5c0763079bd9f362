/*
 * Exposes an item's orb type, both sprite paths and its default flag to content.
 */
#include "progression/OrbItemData.h"

void OrbItemData::Describe(engine::TypeInfo<OrbItemData>& t) {
    t.Field("orbType", &OrbItemData::orbType)
        .Field("sprite", &OrbItemData::sprite)
        .Field("lockedSprite", &OrbItemData::lockedSprite)
        .Field("isDefaultItem", &OrbItemData::isDefaultItem);
}
