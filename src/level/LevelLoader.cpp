/*
 * Builds the level for the saved index and, once it is won, saves the next index and loads the
 * game scene afresh. Construct must come first, since it reads the indices GenerateMap relies on;
 * GenerateMap then makes the environment, its navigation and the enemies, in that order.
 * ReloadLevel is reached through the exit's event or from the spawner when everyone was already
 * dead. _currentIndex picks the level and starts over past the end of _levelData, while
 * _levelIndex keeps counting: with three levels, four wins from a new save lead to 1 and 4.
 */
#include "level/LevelLoader.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsManager.h"
#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/scene/SceneManager.h"
#include "framework/save/ISaveSystem.h"
#include "level/EnemySpawner.h"
#include "level/IExpandableBase.h"
#include "level/SpawnZone.h"

using Ostravine::Lite::Utils::SaveMode;

std::string LevelLoader::Where() const {
    return "LevelLoader on node '" + GetNode().Path() + "'";
}

// A saved index that is no whole number of zero or more cannot name a level: the first is played.
std::int32_t LevelLoader::ReadIndex(const char* key) const {
    const std::string* text = _saveSystem->GetValueText(key);
    // A key with no saved value is no error; it quietly gives 0.
    if (!text) {
        return 0;
    }
    // Parsing without exceptions turns unreadable text into a discarded value, which is no integer
    // and ends in the error below. So do 3.0, a float, and 2147483648, one past INT32_MAX.
    const nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
        value.get<std::int64_t>() <= INT32_MAX) {
        return static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    engine::LogError(Where() + ": saved \"" + key + "\" is " + *text +
                     ", not a whole number of zero or more; 0 is used");
    return 0;
}

void LevelLoader::Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem, GameManager& gameManager,
                            Ostravine::Analytics::AnalyticsManager& analyticsManager) {
    _saveSystem = &saveSystem;
    _gameManager = &gameManager;
    _analyticsManager = &analyticsManager;
    // ReadIndex dereferences _saveSystem, so the pointer has to be set before this.
    _currentIndex = ReadIndex(LEVEL_INDEX);
    _levelIndex = ReadIndex(LEVEL_INDEX_ANALYTICS);
    _analyticsManager->OnGameStarted(std::to_string(_levelIndex));
}

void LevelLoader::OnActivate() {
    GameplayEvents::ReloadLevel.Subscribe(this, &LevelLoader::ReloadLevel);
}

void LevelLoader::OnDeactivate() {
    GameplayEvents::ReloadLevel.Unsubscribe(this, &LevelLoader::ReloadLevel);
}

void LevelLoader::Start() {
    GenerateMap();
}

void LevelLoader::GenerateMap() {
    const LevelData* level = ChooseLevel();
    if (!level) {
        return;
    }
    // Valid only after ChooseLevel, which brings _currentIndex into range.
    const std::string& file = _levelData[static_cast<std::size_t>(_currentIndex)].Path();
    if (!BuildEnvironment(*level, file)) {
        return;
    }
    // The base opens up by the levels completed, which keep counting past the wrap of the sequence.
    if (IExpandableBase* base = _base.Get()) {
        // Comes before SpawnEnemies, which can end in ReloadLevel and raise _levelIndex.
        base->ExpandBase(_levelIndex);
    }
    SpawnEnemies(*level, file);
}

// Without a level to build nothing is built and nothing is won: a level that cannot be played must
// not count as cleared, or every start would reload the scene at once.
const LevelData* LevelLoader::ChooseLevel() {
    if (_levelData.empty()) {
        engine::LogError(Where() + ": _levelData is empty; no level is built");
        return nullptr;
    }
    // Past the end means the first level, not a remainder: with three levels, 3 and 7 both become
    // 0.
    if (_currentIndex >= static_cast<std::int32_t>(_levelData.size())) {
        _currentIndex = 0;
    }
    const engine::AssetRef<LevelData>& chosen = _levelData[static_cast<std::size_t>(_currentIndex)];
    if (!chosen) {
        engine::LogError(Where() + ": _levelData/" + std::to_string(_currentIndex) +
                         " names no level; no level is built");
        return nullptr;
    }
    return chosen.Get();
}

bool LevelLoader::BuildEnvironment(const LevelData& level, const std::string& file) {
    if (!level.BaseEnvironment) {
        engine::LogError(Where() + ": " + file + " BaseEnvironment is not set; no level is built");
        return false;
    }
    auto made = engine::Instantiate(level.BaseEnvironment, GetScene(), nullptr, GetNode().Position(),
                                    glm::quat(1.f, 0.f, 0.f, 0.f));
    if (!made) {
        engine::LogError(Where() + ": " + file +
                         " BaseEnvironment cannot be built, no level is built: " + made.Error().ToString());
        return false;
    }
    engine::Node& environment = *made.Value();
    // Moved before BuildNavigation, so the surface is built with the arena in its final place.
    environment.SetPosition(level.EnvironmentSpawnPosition);
    _basePrefab = &environment;
    BuildNavigation(environment);
    return true;
}

// One surface for the base and the arena alike: it is built from every source of the world.
void LevelLoader::BuildNavigation(engine::Node& environment) {
    // The surface is a component of the environment, so it goes when DeleteLevel destroys that
    // node.
    auto& surface = environment.AddComponent<engine::NavMeshSurface>();
    surface.SetCollectObjects(engine::CollectObjects::All);
    surface.BuildNavMesh();
    _navMeshSurface = &surface;
    if (IExpandableBase* base = _base.Get()) {
        base->SetCurrentBaseNavmesh(&surface);
    }
}

void LevelLoader::SpawnEnemies(const LevelData& level, const std::string& file) {
    EnemySpawner* spawner = _enemySpawner.Get();
    if (!spawner) {
        engine::LogError(Where() + ": _enemySpawner is not set; the level has no enemies");
        return;
    }
    // Needed before CheckIfNoEnemy, which calls ReloadLevel through this pointer when every enemy
    // is already dead.
    spawner->SetLevelLoader(this);
    spawner->BeginLevel(file);
    // Runs last to first. The test compares before it decrements, so a size of 3 visits 2, 1, 0
    // and a size of 0 never enters the loop, although the counter is unsigned. The index becomes
    // part of each enemy's name, so reordering the records of a level changes the keys of saved
    // dead flags.
    for (std::size_t zone = level.SpawnZoneDatas.size(); zone-- > 0;) {
        const SpawnZoneData& record = level.SpawnZoneDatas[zone];
        for (std::size_t enemy = record.EnemyDatas.size(); enemy-- > 0;) {
            const EnemyData& data = record.EnemyDatas[enemy];
            spawner->SpawnEnemyMech(data.EnemyType, GetNode().Position(), record.SpawnZoneType, _currentIndex,
                                    static_cast<int>(zone), data.EnemyLevel);
        }
    }
    // Must follow the last record, because it compares totals over the whole level.
    spawner->CheckIfNoEnemy();
}

void LevelLoader::ReloadLevel() {
    // The exit's event and the spawner can both ask for a reload; the first call sets _reloading,
    // and later ones neither count nor save again.
    if (_reloading || !_saveSystem) {
        return;
    }
    _reloading = true;
    _levelIndex += 1;
    _saveSystem->SetValue(LEVEL_INDEX_ANALYTICS, _levelIndex, SaveMode::Force);
    // No wrap here: finishing index 2 of three levels saves 3, which ChooseLevel turns into 0 on
    // the next start.
    const std::int32_t next = _currentIndex + 1;
    if (_currentIndex < static_cast<std::int32_t>(_levelData.size())) {
        engine::Log("level number saved is " + std::to_string(next));
        _saveSystem->SetValue(LEVEL_INDEX, next, SaveMode::Force);
    } else {
        engine::Log("Resetting level " + std::to_string(next));
        _saveSystem->SetValue(LEVEL_INDEX, 0, SaveMode::Force);
    }
    SendGameCompletedEvent();
    auto& scenes = GetWorld().Service<engine::SceneManager>();
    if (!scenes.IsRegistered(kGameSceneBuildIndex)) {
        engine::LogError(Where() + ": the game scene is not in the build; the level is not reloaded");
        return;
    }
    // Both indices must be saved before this, because the loader in the fresh scene reads them in
    // Construct.
    scenes.LoadScene(kGameSceneBuildIndex);
}

void LevelLoader::DeleteLevel() {
    if (engine::Node* environment = _basePrefab.Get()) {
        // Its zones leave the registry now, not at the end of the frame: the new level's must be the
        // only ones its records find.
        std::vector<SpawnZone*> zones;
        environment->GetComponentsInChildren(zones, true);
        for (SpawnZone* zone : zones) {
            zone->LeaveRegistry();
        }
        environment->SetActive(false);
        GetWorld().Destroy(*environment);
    }
    // Reset at once rather than left to the destruction: if GenerateMap then builds nothing, no
    // reference to the old environment remains.
    _basePrefab.Reset();
    _navMeshSurface.Reset();
    if (EnemySpawner* spawner = _enemySpawner.Get()) {
        // Without this the old enemies would still be counted in the next CheckIfNoEnemy.
        spawner->DeleteEnemies();
    }
    // _currentIndex is unchanged and nothing was saved, so the same level is built again.
    GenerateMap();
}

void LevelLoader::SendGameCompletedEvent() {
    if (_analyticsManager) {
        _analyticsManager->OnGameCompleted(0.f, std::to_string(_levelIndex));
    }
}

void LevelLoader::Describe(engine::TypeInfo<LevelLoader>& t) {
    t.Field("_levelData", &LevelLoader::_levelData)
        .Field("_enemySpawner", &LevelLoader::_enemySpawner)
        .Field("_base", &LevelLoader::_base)
        .Inject(&LevelLoader::Construct)
        .Operation("ReloadLevel", &LevelLoader::ReloadLevel)
        .Operation("DeleteLevel", &LevelLoader::DeleteLevel);
}
