#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsFakes.h"
#include "characters/CharacterBehaviour.h"
#include "characters/CharactersTypes.h"
#include "core/EconomyFixture.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/scene/SceneManager.h"
#include "level/EnemySpawner.h"
#include "level/IExpandableBase.h"
#include "level/LevelLoader.h"
#include "level/LevelTypes.h"
#include "level/SpawnZone.h"

// The managers of the economy tests plus a level: a loader and a spawner, a stand-in base, an arena
// with two zones (three points in zone1, two in zone2) and stand-in enemies at the real templates'
// paths. The game scene is registered as the test's own scene, so that a won level really reloads it.
namespace level_test {

class FakeBase : public engine::Component, public IExpandableBase {
public:
    void ExpandBase(int levelNum) override { expandedWith.push_back(levelNum); }
    void SetCurrentBaseNavmesh(engine::NavMeshSurface* surface) override { navmesh = surface; }
    std::vector<int> expandedWith;
    engine::NavMeshSurface* navmesh = nullptr;
};

inline nlohmann::json Enemy(const char* type, const char* level = "ONE") {
    return {{"EnemyType", type}, {"EnemyLevel", level}};
}
inline nlohmann::json Zone(const char* zone, std::vector<nlohmann::json> enemies) {
    return {{"SpawnZoneType", zone}, {"EnemyDatas", enemies}};
}

class LevelFixture : public economy_test::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        RegisterCharactersTypes();
        RegisterLevelTypes();
        engine::RegisterNavigationTypes();
        engine::RegisterComponentType<FakeBase>("Test.LevelFakeBase");
        WriteCharacters();
        WriteArena();
        // Level 1: two peasants in zone1 (one record), a brute of level TWO in zone2.
        levels = {
            {Zone("zone1", {Enemy("PEASANT"), Enemy("PEASANT")}), Zone("zone2", {Enemy("BRUTE", "TWO")})},
            {Zone("zone1", {Enemy("PEASANT")})},
            {Zone("zone2", {Enemy("BRUTE")})}};
    }

public:  // the helpers are also for tables of cases written as lambdas
    void WriteAsset(const std::string& path, const nlohmann::json& json) const {
        Assets().Write(path, json.dump());
    }

    void WriteSettings(const std::string& path, const char* type, const char* level, float damage) const {
        WriteAsset(path, {{"kind", "asset"},
                          {"type", "CharacterSettings"},
                          {"fields",
                           {{"MaxHp", 10},
                            {"AttackRate", 60},
                            {"BaseDamage", damage},
                            {"CanDropBlood", true},
                            {"BloodDropAmount", 2},
                            {"EnemyType", type},
                            {"EnemyLevel", level}}}});
    }

    void WriteCharacter(const std::string& path, const std::string& rootName,
                        const std::string& settings) const {
        WriteAsset(path, {{"kind", "template"},
                          {"root",
                           {{"id", "self"},
                            {"name", rootName},
                            {"tag", "unit"},
                            {"components",
                             {{{"type", "HealthSystem"}},
                              {{"type", "CharacterBehaviour"},
                               {"_settings", {{"asset", settings}}},
                               {"_healthSystem", {{"ref", "self"}}},
                               {"_teamType", "EnemyTeam"}}}}}}});
    }

    void WriteCharacters() const {
        WriteSettings("Settings/Peasant", "PEASANT", "ONE", 1.f);
        WriteSettings("Settings/PeasantTwo", "PEASANT", "TWO", 2.f);
        WriteSettings("Settings/Brute", "BRUTE", "ONE", 3.f);
        WriteSettings("Settings/BruteTwoFirst", "BRUTE", "TWO", 4.f);
        WriteSettings("Settings/BruteTwoSecond", "BRUTE", "TWO", 5.f);
        WriteCharacter("Characters/Peasant", "Peasant", "Settings/Peasant");
        WriteCharacter("Characters/Brute", "Brute", "Settings/Brute");
    }

    static nlohmann::json Point(const std::string& id, float x, float z) {
        return {{"id", id}, {"name", id}, {"position", {x, 0.f, z}}};
    }
    static nlohmann::json ZoneNode(const std::string& name, const char* type,
                                   const std::vector<nlohmann::json>& points) {
        nlohmann::json refs = nlohmann::json::array();
        for (const nlohmann::json& point : points) {
            refs.push_back({{"ref", point.at("id")}});
        }
        return {{"name", name},
                {"components", {{{"type", "SpawnZone"}, {"_zoneType", type}, {"_points", refs}}}},
                {"children", points}};
    }

    void WriteArena() const {
        WriteAsset(
            "Arenas/Test",
            {{"kind", "template"},
             {"root",
              {{"name", "Arena"},
               {"children",
                {{{"name", "Ground"},
                  {"position", {0, -0.5, 0}},
                  {"components",
                   {{{"type", "BoxCollider"}, {"_size", {20, 1, 20}}}, {{"type", "NavMeshSource"}}}}},
                 ZoneNode("Zone1", "zone1", {Point("a1", -4, 4), Point("a2", -2, 4), Point("a3", 0, 4)}),
                 ZoneNode("Zone2", "zone2", {Point("b1", 4, -4), Point("b2", 6, -4)})}}}}});
    }

    void WriteLevels() const {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            WriteAsset("Levels/L" + std::to_string(i + 1),
                       {{"kind", "asset"},
                        {"type", "LevelData"},
                        {"fields",
                         {{"BaseEnvironment", {{"template", "Arenas/Test"}}},
                          {"EnvironmentSpawnPosition", {0, 0, 30}},
                          {"SpawnZoneDatas", levels[i]}}}});
        }
    }

    nlohmann::json LevelNode() const {
        nlohmann::json data = nlohmann::json::array();
        for (std::size_t i = 0; i < levels.size(); ++i) {
            data.push_back({{"asset", "Levels/L" + std::to_string(i + 1)}});
        }
        nlohmann::json settings = nlohmann::json::array();
        for (const char* path : {"Settings/Peasant", "Settings/PeasantTwo", "Settings/Brute",
                                 "Settings/BruteTwoFirst", "Settings/BruteTwoSecond"}) {
            settings.push_back({{"asset", path}});
        }
        return {{"id", "level"},
                {"name", "Level"},
                {"components",
                 {{{"type", "LevelLoader"},
                   {"_levelData", data},
                   {"_enemySpawner", {{"ref", "level"}}},
                   {"_base", {{"ref", "base"}}}},
                  {{"type", "EnemySpawner"},
                   {"_AllCharacterSettings", settings},
                   {"_levelLoader", {{"ref", "level"}}}}}}};
    }

    // Builds the game scene from the saved files and runs its first frame.
    void StartLevel() {
        if (writeLevels) {
            WriteLevels();
        }
        extraNodes = {LevelNode(),
                      {{"id", "base"}, {"name", "Base"}, {"components", {{{"type", "Test.LevelFakeBase"}}}}}};
        extraNodes.insert(extraNodes.end(), moreNodes.begin(), moreNodes.end());
        LoadGame();
        if (HasFatalFailure()) {
            return;
        }
        _world = &Scene().GetWorld();
        Scenes().Register(LevelLoader::kGameSceneBuildIndex, "Scenes/Economy");
        Step();
    }

    // Every scene load reports its level to analytics, which lands in `analyticsCalls`.
    void AddProjectInstallers(engine::di::Injector& injector) override {
        injector.AddProjectInstaller(
            std::make_unique<analytics_test::FakeAnalyticsInstaller>(analyticsCalls));
    }

    engine::SceneManager& Scenes() { return _world->Service<engine::SceneManager>(); }
    // The game scene as it stands: the test's own, or the one a won level loaded in its place.
    engine::Scene& Game() {
        engine::Scene* active = Scenes().ActiveScene();
        return active ? *active : Scene();
    }
    engine::Node& Root(const std::string& name) {
        engine::Node* found = Game().FindRoot(name);
        if (!found) {
            ADD_FAILURE() << "no root " << name;
            static engine::Node* none = nullptr;
            return *none;
        }
        return *found;
    }
    LevelLoader& Loader() { return *Root("Level").GetComponent<LevelLoader>(); }
    EnemySpawner& Spawner() { return *Root("Level").GetComponent<EnemySpawner>(); }
    FakeBase& Base() { return *Root("Base").GetComponent<FakeBase>(); }
    GameManager& Managers() { return *Root("Managers").GetComponent<GameManager>(); }
    // The spawned enemies' names, in spawn order; a dead-at-spawn one is marked with " (inactive)".
    std::vector<std::string> Spawned() {
        std::vector<std::string> names;
        for (const engine::Ref<CharacterBehaviour>& enemy : Spawner().Enemies()) {
            if (enemy) {
                names.push_back(enemy->GetNode().Name() +
                                (enemy->GetNode().IsActiveSelf() ? "" : " (inactive)"));
            }
        }
        return names;
    }
    void Kill(std::size_t spawned) { Spawner().Enemies().at(spawned)->Kill(); }
    // Stores a value as the store keeps it (JSON text), for the next start to read.
    void Save(const std::string& key, const std::string& jsonText) {
        Store().SetValueText(key, jsonText, Ostravine::Lite::Utils::SaveMode::Force);
    }

    std::vector<std::vector<nlohmann::json>> levels;  // the zone records of each level
    std::vector<nlohmann::json> moreNodes;            // further scene nodes of a test
    bool writeLevels = true;                          // false: a test wrote the level files itself
    content_test::QuietLog quiet;
    analytics_test::CallLog analyticsCalls;  // what the scene reported to GameAnalytics, in order

private:
    engine::World* _world = nullptr;
};

}  // namespace level_test
