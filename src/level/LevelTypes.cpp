/*
 * Enters one asset type and ten component types in the engine's type registry, each under a string
 * that matches its class name.
 */
#include "level/LevelTypes.h"

#include "engine/content/TypeRegistry.h"
#include "level/BloodVeilSpawner.h"
#include "level/EnemySpawner.h"
#include "level/FightAreaTrigger.h"
#include "level/FtueNavMeshHelper.h"
#include "level/GroundDetect.h"
#include "level/LevelData.h"
#include "level/LevelEndTrigger.h"
#include "level/LevelLoader.h"
#include "level/Map.h"
#include "level/SpawnZone.h"
#include "level/TeleportGate.h"

void RegisterLevelTypes() {
    // LevelData goes in as an asset because LevelLoader refers to it through AssetRef and not as a
    // component on a node.
    engine::RegisterAssetType<LevelData>("LevelData");
    // The names are plain literals, so renaming a class does not change the name it is registered
    // under.
    engine::RegisterComponentType<BloodVeilSpawner>("BloodVeilSpawner");
    engine::RegisterComponentType<EnemySpawner>("EnemySpawner");
    engine::RegisterComponentType<FightAreaTrigger>("FightAreaTrigger");
    engine::RegisterComponentType<FtueNavMeshHelper>("FtueNavMeshHelper");
    engine::RegisterComponentType<GroundDetect>("GroundDetect");
    engine::RegisterComponentType<LevelEndTrigger>("LevelEndTrigger");
    engine::RegisterComponentType<LevelLoader>("LevelLoader");
    engine::RegisterComponentType<Map>("Map");
    engine::RegisterComponentType<SpawnZone>("SpawnZone");
    engine::RegisterComponentType<TeleportGate>("TeleportGate");
}
