/*
 * Names the fields of the level records for the engine's type description. EnemySpawner and
 * LevelLoader quote several of these names in their errors, so a rename must reach those texts
 * too.
 */
#include "level/LevelData.h"

void EnemyData::Describe(engine::TypeInfo<EnemyData>& t) {
    t.Field("EnemyType", &EnemyData::EnemyType).Field("EnemyLevel", &EnemyData::EnemyLevel);
}

void SpawnZoneData::Describe(engine::TypeInfo<SpawnZoneData>& t) {
    t.Field("SpawnZoneType", &SpawnZoneData::SpawnZoneType).Field("EnemyDatas", &SpawnZoneData::EnemyDatas);
}

void LevelData::Describe(engine::TypeInfo<LevelData>& t) {
    t.Field("BaseEnvironment", &LevelData::BaseEnvironment)
        .Field("EnvironmentSpawnPosition", &LevelData::EnvironmentSpawnPosition)
        .Field("SpawnZoneDatas", &LevelData::SpawnZoneDatas);
}
