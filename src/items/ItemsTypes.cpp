#include "items/ItemsTypes.h"

#include "engine/content/TypeRegistry.h"
#include "items/ItemDatabase.h"
#include "items/TransferTrigger.h"
#include "items/Transportable.h"
#include "items/TransportableStorage.h"

void RegisterItemsTypes() {
    engine::RegisterAssetType<Ostravine::GameName::ItemDatabase>("ItemDatabase");
    engine::RegisterComponentType<Transportable>("Transportable");
    engine::RegisterComponentType<TransportableStorage>("TransportableStorage");
    engine::RegisterComponentType<TransferTrigger>("TransferTrigger");
}
