#include "progression/ProgressionTypes.h"

#include "engine/content/TypeRegistry.h"
#include "progression/DefaultOrb.h"
#include "progression/OrbData.h"
#include "progression/Projectile.h"
#include "progression/StatDataBase.h"
#include "progression/StatManager.h"
#include "progression/StatSystemInstaller.h"

void RegisterProgressionTypes() {
    engine::RegisterComponentType<DefaultOrb>("DefaultOrb");
    engine::RegisterAssetType<OrbData>("OrbData");
    engine::RegisterComponentType<Projectile>("Projectile");
    engine::RegisterAssetType<StatDataBase>("StatDataBase");
    engine::RegisterComponentType<StatManager>("StatManager");
    engine::RegisterComponentType<StatSystemInstaller>("StatSystemInstaller");
}
