#include "items/ItemsTypes.h"

#include "engine/content/TypeRegistry.h"
#include "items/ItemDatabase.h"
#include "items/Transportable.h"

void RegisterItemsTypes() {
    engine::RegisterAssetType<Ostravine::GameName::ItemDatabase>("ItemDatabase");
    engine::RegisterComponentType<Transportable>("Transportable");
}
