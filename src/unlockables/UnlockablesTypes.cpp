/*
 * Ties each component class of this folder to the string name it is registered under. The strings
 * are written out separately from the class names, so renaming a class leaves its registered name
 * alone, while editing a string changes the name that content has to use.
 */
#include "unlockables/UnlockablesTypes.h"

#include "engine/content/TypeRegistry.h"
#include "unlockables/ArrowBatProduce.h"
#include "unlockables/BatBuilding.h"
#include "unlockables/BatBuildingTutorial.h"
#include "unlockables/BloodOrb.h"
#include "unlockables/Building.h"
#include "unlockables/LevelManager.h"
#include "unlockables/TriggerNotifyUnlockable.h"
#include "unlockables/UnlockTrigger.h"
#include "unlockables/UnlockableBase.h"
#include "unlockables/UnlockableObject.h"
#include "unlockables/UnlockableSinkObject.h"

void RegisterUnlockablesTypes() {
    engine::RegisterComponentType<ArrowBatProduce>("ArrowBatProduce");
    engine::RegisterComponentType<BatBuilding>("BatBuilding");
    engine::RegisterComponentType<BatBuildingTutorial>("BatBuildingTutorial");
    engine::RegisterComponentType<BloodOrb>("BloodOrb");
    engine::RegisterComponentType<Building>("Building");
    engine::RegisterComponentType<LevelManager>("LevelManager");
    // UnlockableBase and UnlockableObject are registered in their own right, beside
    // UnlockableSinkObject, which derives from them.
    engine::RegisterComponentType<UnlockableBase>("UnlockableBase");
    engine::RegisterComponentType<UnlockableObject>("UnlockableObject");
    engine::RegisterComponentType<UnlockableSinkObject>("UnlockableSinkObject");
    engine::RegisterComponentType<UnlockTrigger>("UnlockTrigger");
    engine::RegisterComponentType<TriggerNotifyUnlockable>("TriggerNotifyUnlockable");
}
