#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "characters/CharacterSettings.h"
#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "level/CharacterSettingsFilter.h"
#include "level/EnemyLevel.h"
#include "level/EnemyType.h"
#include "level/SpawnZoneType.h"

namespace engine {
class Node;
}
class CharacterBehaviour;
class GameManager;
class LevelLoader;
class SpawnZone;

// Turns the enemy records of a level into live enemies on the spawn points of its zones. Each enemy is
// named after its template, the level and its zone record ("Peasant_2_0"): that name is the key of its
// saved dead flag, so it must never change. An enemy killed on an earlier visit is spawned inactive.
//
// The zones are read from the game manager's registry as it stands at each call: the zones of an
// environment register while it is being built, after this spawner started.
class EnemySpawner : public engine::LogicComponent {
public:
    // Its start, which takes the registry, runs before the level loader's builds the level.
    static constexpr int kExecutionOrder = -100;

    // Names the level file the next records come from, for the errors they may give.
    void BeginLevel(std::string levelFile);
    // One enemy record. `spawnPosition` is not used: enemies stand on their zone's points.
    void SpawnEnemyMech(::EnemyType enemyType, const glm::vec3& spawnPosition, ::SpawnZoneType spawnZoneType,
                        int levelNumber, int index, ::EnemyLevel enemyLevel);
    // After every record of the level: zones without a living enemy leave the registry, and a level
    // whose every spawned enemy was already killed is counted as won at once.
    void CheckIfNoEnemy();
    void DeleteEnemies();  // destroys every spawned enemy, last first
    engine::AssetRef<CharacterSettings> GetCharacterSettings(::EnemyLevel level, ::EnemyType enemyType);

    const std::vector<engine::Ref<CharacterBehaviour>>& Enemies() const { return _enemies; }
    std::vector<SpawnZone*> SpawnZones() const;  // the registry, now
    std::int32_t DeadAtSpawnCount() const { return _count; }
    void SetLevelLoader(LevelLoader* loader) { _levelLoader = loader; }

    void Construct(GameManager& gameManager);
    void Start() override;

    static void Describe(engine::TypeInfo<EnemySpawner>& t);

private:
    SpawnZone* FindZone(::SpawnZoneType type) const;
    engine::Node* MakeEnemy(const std::string& path, SpawnZone& zone, int index);
    void PlaceEnemy(engine::Node& root, CharacterBehaviour& character, SpawnZone& zone, int levelNumber,
                    int index, ::EnemyLevel enemyLevel, ::EnemyType enemyType);
    void SettleZones();
    void ReportOnce(const std::string& key, const std::string& problem);
    std::string Where(int index) const;

    std::vector<engine::AssetRef<CharacterSettings>> _AllCharacterSettings;
    std::vector<const CharacterSettings*> EnemyTypeSettings;
    std::vector<const CharacterSettings*> LevelTypeSettings;
    glm::vec3 _rotation{0.f};  // Euler degrees of every spawned enemy
    engine::Ref<LevelLoader> _levelLoader;
    engine::Ref<GameManager> _gameManager;
    std::vector<engine::Ref<engine::Node>> _usedSpawnPoints;  // kept for the editor
    std::vector<engine::Ref<CharacterBehaviour>> _enemies;
    glm::quat _rot{1.f, 0.f, 0.f, 0.f};
    CharacterSettingsFilter cf;
    std::int32_t _count = 0;  // enemies spawned already dead

    std::vector<engine::Ref<SpawnZone>> _levelZones;  // every zone a record of this level reached
    std::string _levelFile;
    std::set<std::string> _reported;  // one error per bad record, not one per enemy in it
};
