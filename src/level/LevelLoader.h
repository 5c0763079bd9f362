#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "level/LevelData.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}
namespace Ostravine::Analytics {
class AnalyticsManager;
}
namespace engine {
class NavMeshSurface;
class Node;
}  // namespace engine
class EnemySpawner;
class GameManager;
class IExpandableBase;

// Builds the level the save file names when the game scene starts (its arena, the one navigation
// surface of base and arena, its enemies) and, when the level is won, stores the next index and
// reloads the scene. After the last level the sequence starts again at the first.
class LevelLoader : public engine::LogicComponent {
public:
    static constexpr const char* LEVEL_INDEX = "levelIndex";
    static constexpr const char* LEVEL_INDEX_ANALYTICS = "level_index_analytics";
    static constexpr int kGameSceneBuildIndex = 1;

    // Reports the start of the level (the levels completed so far, as text) to analytics.
    void Construct(Ostravine::Lite::Utils::ISaveSystem& saveSystem, GameManager& gameManager,
                   Ostravine::Analytics::AnalyticsManager& analyticsManager);

    void ReloadLevel();  // the level is won
    void DeleteLevel();  // tears the level down and builds the current one again, in place
    void SendGameCompletedEvent();

    engine::NavMeshSurface* NavMeshSurface() const { return _navMeshSurface.Get(); }
    std::int32_t CurrentIndex() const { return _currentIndex; }
    std::int32_t LevelIndex() const { return _levelIndex; }
    engine::Node* Environment() const { return _basePrefab.Get(); }

    void OnActivate() override;
    void OnDeactivate() override;
    void Start() override;

    static void Describe(engine::TypeInfo<LevelLoader>& t);

private:
    void GenerateMap();
    const LevelData* ChooseLevel();
    bool BuildEnvironment(const LevelData& level, const std::string& file);
    void BuildNavigation(engine::Node& environment);
    void SpawnEnemies(const LevelData& level, const std::string& file);
    std::int32_t ReadIndex(const char* key) const;
    std::string Where() const;

    std::vector<engine::AssetRef<LevelData>> _levelData;
    engine::Ref<EnemySpawner> _enemySpawner;
    engine::Ref<IExpandableBase> _base;
    Ostravine::Analytics::AnalyticsManager* _analyticsManager = nullptr;  // of the project container
    Ostravine::Lite::Utils::ISaveSystem* _saveSystem = nullptr;
    engine::Ref<GameManager> _gameManager;
    std::int32_t _levelIndex = 0;    // levels completed so far, never wrapped
    std::int32_t _currentIndex = 0;  // index into _levelData of the level played
    engine::Ref<engine::Node> _basePrefab;
    engine::Ref<engine::NavMeshSurface> _navMeshSurface;
    bool _reloading = false;  // a second win in the frame the scene is replaced counts nothing
};
