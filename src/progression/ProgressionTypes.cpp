/*
 * Makes the progression types known to the engine by name, data assets first and then components.
 * Each call pairs a class with a string spelled exactly like it, odd spellings included. The
 * function keeps no state of its own and runs straight through, with no branch or early exit.
 */
#include "progression/ProgressionTypes.h"

#include "engine/content/TypeRegistry.h"
#include "progression/AbilityAction.h"
#include "progression/AbilityController.h"
#include "progression/AbilitySettings.h"
#include "progression/BuyableItem.h"
#include "progression/BuyableItemDataBase.h"
#include "progression/CharacterLevelManager.h"
#include "progression/DefaultOrb.h"
#include "progression/DragHandeler.h"
#include "progression/Inventory.h"
#include "progression/InventoryUI.h"
#include "progression/OrbData.h"
#include "progression/OrbItem.h"
#include "progression/OrbItemData.h"
#include "progression/OrbSetting.h"
#include "progression/Projectile.h"
#include "progression/Shop.h"
#include "progression/SkillItem.h"
#include "progression/Slot.h"
#include "progression/StatDataBase.h"
#include "progression/StatManager.h"
#include "progression/UIItem.h"
#include "progression/UpgradeItem.h"
#include "progression/UpgradeItemDataBase.h"
#include "progression/UpgradeItemsManager.h"
#include "progression/VampireSkinLoader.h"

void RegisterProgressionTypes() {
    // Data asset types. Stat and UpgradeTier are not listed on their own: they are plain parts of
    // StatDataBase, held by value in its Stats list, and each has its own Describe.
    engine::RegisterAssetType<AbilitySettings>("AbilitySettings");
    engine::RegisterAssetType<BuyableItemDataBase>("BuyableItemDataBase");
    engine::RegisterAssetType<OrbData>("OrbData");
    engine::RegisterAssetType<OrbItemData>("OrbItemData");
    engine::RegisterAssetType<OrbSetting>("OrbSetting");
    engine::RegisterAssetType<StatDataBase>("StatDataBase");
    engine::RegisterAssetType<UpgradeItemDataBase>("UpgradeItemDataBase");
    // Component types, in alphabetical order like the assets above. The string is separate from
    // the class name, so renaming a class in code leaves its registered name as it was until the
    // literal is changed too. A new component needs its header included above as well, since the
    // template argument must be a declared type.
    engine::RegisterComponentType<AbilityAction>("AbilityAction");
    engine::RegisterComponentType<AbilityController>("AbilityController");
    engine::RegisterComponentType<BuyableItem>("BuyableItem");
    engine::RegisterComponentType<CharacterLevelManager>("CharacterLevelManager");
    engine::RegisterComponentType<DefaultOrb>("DefaultOrb");
    engine::RegisterComponentType<DragHandeler>("DragHandeler");
    engine::RegisterComponentType<Inventory>("Inventory");
    engine::RegisterComponentType<InventoryUI>("InventoryUI");
    engine::RegisterComponentType<OrbItem>("OrbItem");
    engine::RegisterComponentType<Projectile>("Projectile");
    engine::RegisterComponentType<Shop>("Shop");
    engine::RegisterComponentType<SkillItem>("SkillItem");
    engine::RegisterComponentType<Slot>("Slot");
    engine::RegisterComponentType<StatManager>("StatManager");
    engine::RegisterComponentType<UIItem>("UIItem");
    engine::RegisterComponentType<UpgradeItem>("UpgradeItem");
    engine::RegisterComponentType<UpgradeItemsManager>("UpgradeItemsManager");
    engine::RegisterComponentType<VampireSkinLoader>("VampireSkinLoader");
}
