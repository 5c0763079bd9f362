/*
 * Connects drop and pick-up zones to the storage that counts their items. Start resolves it once
 * through ZoneStorageOf and binds it; a zone with none bound refuses items.
 */
#include "items/AccessZones.h"

#include "engine/core/Node.h"

IItemStorage* ZoneStorageOf(const engine::Node& own, const engine::Ref<engine::Node>& overrideStorage) {
    // An override without a storage yields null; the zone's own node is not tried instead.
    const engine::Node* holder = overrideStorage ? overrideStorage.Get() : &own;
    return holder->GetComponent<IItemStorage>();
}

void DropZone::Start() {
    InitializeReceiver(ZoneStorageOf(GetNode(), overrideStorage));
}

void DropZone::Describe(engine::TypeInfo<DropZone>& t) {
    t.Base<ZoneBase>().Field("overrideStorage", &DropZone::overrideStorage);
}

void PickUpZone::Start() {
    InitializeExtractor(ZoneStorageOf(GetNode(), overrideStorage));
}

void PickUpZone::Describe(engine::TypeInfo<PickUpZone>& t) {
    t.Base<ZoneBase>().Field("overrideStorage", &PickUpZone::overrideStorage);
}
