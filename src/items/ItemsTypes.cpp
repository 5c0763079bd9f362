/*
 * Puts the item components, the item database asset and the player component on the engine's type
 * registry, each under a string name. The work is one straight run of calls with no branches and
 * no state of its own: the engine's core types go in first, then the database as an asset, then
 * the components. Each string repeats its class name without the namespace, so renaming a class
 * does not change the registered name.
 */
#include "items/ItemsTypes.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Grid.h"
#include "items/AccessZones.h"
#include "items/Collectable.h"
#include "items/CountedZones.h"
#include "items/FlyingCollectOnTrigger.h"
#include "items/ItemDatabase.h"
#include "items/OffloadArea.h"
#include "items/StorageRenderer.h"
#include "items/TransferTrigger.h"
#include "items/Transportable.h"
#include "items/TransportableStorage.h"
#include "items/VampireStorage.h"
#include "player/Player.h"

void RegisterItemsTypes() {
    engine::RegisterEngineCoreTypes();
    engine::RegisterAssetType<Ostravine::GameName::ItemDatabase>("ItemDatabase");
    engine::RegisterComponentType<Transportable>("Transportable");
    engine::RegisterComponentType<TransportableStorage>("TransportableStorage");
    engine::RegisterComponentType<TransferTrigger>("TransferTrigger");
    engine::RegisterComponentType<StorageRenderer>("StorageRenderer");
    // Declared in StorageRenderer.h beside the renderer, so it has no include of its own.
    engine::RegisterComponentType<StorageRendererBug>("StorageRendererBug");
    engine::RegisterComponentType<CollectZone>("CollectZone");
    engine::RegisterComponentType<PickUpZoneStorage>("PickUpZoneStorage");
    engine::RegisterComponentType<DropZoneStorage>("DropZoneStorage");
    engine::RegisterComponentType<ConvertZone>("ConvertZone");
    engine::RegisterComponentType<DropZone>("DropZone");
    engine::RegisterComponentType<PickUpZone>("PickUpZone");
    engine::RegisterComponentType<OffloadArea>("OffloadArea");
    engine::RegisterComponentType<VampireStorage>("VampireStorage");
    engine::RegisterComponentType<VampireStorageHelper>("VampireStorageHelper");
    engine::RegisterComponentType<Collectable>("Collectable");
    engine::RegisterComponentType<BloodCollectable>("BloodCollectable");
    engine::RegisterComponentType<FlyingCollectOnTrigger>("FlyingCollectOnTrigger");
    // Declared under player/, outside the items folder, yet registered here as well.
    engine::RegisterComponentType<Player>("Player");
}
