#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/TemplateRef.h"
#include "engine/content/TypeInfo.h"
#include "level/EnemyLevel.h"
#include "level/EnemyType.h"
#include "level/SpawnZoneType.h"

// One enemy of a zone record: what it is and how strong.
struct EnemyData {
    ::EnemyType EnemyType = ::EnemyType::PEASANT;
    ::EnemyLevel EnemyLevel = ::EnemyLevel::ONE;

    static void Describe(engine::TypeInfo<EnemyData>& t);
};

// The enemies one spawn zone of the environment receives. Enemies of one kind in one record share a
// name, and with it their saved dead flag: one that must be remembered on its own needs its own record.
struct SpawnZoneData {
    ::SpawnZoneType SpawnZoneType = ::SpawnZoneType::zone1;
    std::vector<EnemyData> EnemyDatas;

    static void Describe(engine::TypeInfo<SpawnZoneData>& t);
};

// A level: the arena to build, where, and who fights in it. Shared and read-only.
struct LevelData {
    engine::TemplateRef BaseEnvironment;      ///< The arena environment's template.
    glm::vec3 EnvironmentSpawnPosition{0.f};  ///< World position of the environment, m.
    std::vector<SpawnZoneData> SpawnZoneDatas;

    static void Describe(engine::TypeInfo<LevelData>& t);
};
