#include "progression/ProgressionTypes.h"

#include "engine/content/TypeRegistry.h"
#include "progression/StatDataBase.h"
#include "progression/StatManager.h"
#include "progression/StatSystemInstaller.h"

void RegisterProgressionTypes() {
    engine::RegisterAssetType<StatDataBase>("StatDataBase");
    engine::RegisterComponentType<StatManager>("StatManager");
    engine::RegisterComponentType<StatSystemInstaller>("StatSystemInstaller");
}
