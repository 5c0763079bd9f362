#include "progression/ProgressionTypes.h"

#include "engine/content/TypeRegistry.h"
#include "progression/BuyableItem.h"
#include "progression/BuyableItemDataBase.h"
#include "progression/CharacterLevelManager.h"
#include "progression/DefaultOrb.h"
#include "progression/OrbData.h"
#include "progression/Projectile.h"
#include "progression/Shop.h"
#include "progression/SkillItem.h"
#include "progression/StatDataBase.h"
#include "progression/StatManager.h"
#include "progression/StatSystemInstaller.h"
#include "progression/UIItem.h"
#include "progression/UpgradeItem.h"
#include "progression/UpgradeItemDataBase.h"
#include "progression/UpgradeItemsManager.h"
#include "progression/VampireSkinLoader.h"

void RegisterProgressionTypes() {
    engine::RegisterAssetType<BuyableItemDataBase>("BuyableItemDataBase");
    engine::RegisterAssetType<OrbData>("OrbData");
    engine::RegisterAssetType<StatDataBase>("StatDataBase");
    engine::RegisterAssetType<UpgradeItemDataBase>("UpgradeItemDataBase");
    engine::RegisterComponentType<BuyableItem>("BuyableItem");
    engine::RegisterComponentType<CharacterLevelManager>("CharacterLevelManager");
    engine::RegisterComponentType<DefaultOrb>("DefaultOrb");
    engine::RegisterComponentType<Projectile>("Projectile");
    engine::RegisterComponentType<Shop>("Shop");
    engine::RegisterComponentType<SkillItem>("SkillItem");
    engine::RegisterComponentType<StatManager>("StatManager");
    engine::RegisterComponentType<StatSystemInstaller>("StatSystemInstaller");
    engine::RegisterComponentType<UIItem>("UIItem");
    engine::RegisterComponentType<UpgradeItem>("UpgradeItem");
    engine::RegisterComponentType<UpgradeItemsManager>("UpgradeItemsManager");
    engine::RegisterComponentType<VampireSkinLoader>("VampireSkinLoader");
}
