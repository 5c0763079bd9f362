// The arena: a frame of a fight and the generation of a level, through the game's own content.
//
// The field: a 60 m walled floor with four spawn zones of ten points each (2 m apart), the level
// loader, the enemy spawner with every kind's settings and the blood veil spawner, built from the
// shipped managers, enemy templates, bat template and veil, in a save store of a fresh data folder.
//
// BM_ArenaFrame/40: forty enemies (peasants, swordsmen, brutes and arch-mages, whose orbs fire pooled
// bullets) fighting ten bats in their midst, everyone given health enough never to die; every frame a
// veil is dropped and one collected, so that the veil pool turns over. BM_ArenaIdle/40 is the same field
// with the bats far away and nobody fighting. Goal: no allocation in a steady fighting frame.
//
// BM_AttackEntry/40: a frame of the fighting field in which every enemy enters its attack again, as a
// target that comes back into range makes it: a new attack loop each. Goal: no allocation once warm.
//
// BM_GenerateLevel/30: the level loader tearing a level of thirty enemies down and building it again
// (arena, surface, enemies, zones and flags), against BM_NavBuild, the build of that arena's surface
// alone. Goal: generation within 1.5 of the surface build.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AllocationCount.h"
#include "analytics/AnalyticsInstaller.h"
#include "characters/Bat.h"
#include "characters/CharacterBehaviour.h"
#include "characters/HealthSystem.h"
#include "core/GameplayEvents.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcePath.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/di/Injector.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/platform/Device.h"
#include "framework/services/GameInstaller.h"
#include "framework/services/GameStartup.h"
#include "items/Collectable.h"
#include "level/BloodVeilSpawner.h"
#include "level/EnemySpawner.h"
#include "level/LevelLoader.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr float kStep = 0.02f;
constexpr int kWarmUpFrames = 200;
constexpr int kZones = 4;
constexpr int kPointsPerZone = 10;
constexpr int kBats = 10;
const char* const kKinds[] = {"PEASANT", "SOLDIER", "BRUTE", "ARCH_MAGE"};

// A content root of the shipped assets beside the bench's own field, scene and levels, and a data folder.
class BenchContent {
public:
    BenchContent() {
        char pattern[] = "/tmp/nightfarm-arena-bench-XXXXXX";
        _root = mkdtemp(pattern);
        fs::create_directories(_root / "assets");
        const fs::path shipped = engine::AssetsRoot();
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
            fs::create_symlink(entry.path(), _root / "assets" / entry.path().filename());
        }
        Write("Bench/Field", Field());
        for (int enemies : {30, 40}) {
            Write("Bench/Level" + std::to_string(enemies), Level(enemies));
            Write("Bench/Arena" + std::to_string(enemies), Scene(enemies));
        }
        engine::SetAssetsRoot((_root / "assets").string());
        (void)engine::Device::OpenDataDirectory((_root / "data").string());
    }

    ~BenchContent() {
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }
    BenchContent(const BenchContent&) = delete;
    BenchContent& operator=(const BenchContent&) = delete;

private:
    void Write(const std::string& path, const json& content) const {
        const fs::path file = _root / "assets" / (path + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << content.dump();
    }
    static json Box(const char* name, json position, json size, bool walkable) {
        return {{"name", name},
                {"position", position},
                {"components",
                 {{{"type", "BoxCollider"}, {"_size", size}},
                  {{"type", "NavMeshSource"}, {"_walkable", walkable}}}}};
    }
    static json Field() {
        json children = {
            Box("Ground", {0, -0.5, 0}, {60, 1, 60}, true), Box("North", {0, 1.5, 30.5}, {62, 3, 1}, false),
            Box("South", {0, 1.5, -30.5}, {62, 3, 1}, false), Box("East", {30.5, 1.5, 0}, {1, 3, 60}, false),
            Box("West", {-30.5, 1.5, 0}, {1, 3, 60}, false)};
        for (int zone = 0; zone < kZones; ++zone) {
            json points = json::array();
            json refs = json::array();
            for (int i = 0; i < kPointsPerZone; ++i) {
                const std::string id = "z" + std::to_string(zone) + "p" + std::to_string(i);
                points.push_back({{"id", id},
                                  {"name", id},
                                  {"position", {-9 + 2 * (i % 5), 0, -6 + 3 * zone + (i / 5) * 1.5}}});
                refs.push_back({{"ref", id}});
            }
            children.push_back({{"name", "Zone" + std::to_string(zone + 1)},
                                {"components",
                                 {{{"type", "SpawnZone"},
                                   {"_zoneType", "zone" + std::to_string(zone + 1)},
                                   {"_points", refs}}}},
                                {"children", points}});
        }
        return {{"kind", "template"}, {"root", {{"name", "Field"}, {"children", children}}}};
    }
    static json Level(int enemies) {
        json zones = json::array();
        for (int zone = 0; zone < kZones; ++zone) {
            json records = json::array();
            for (int i = zone; i < enemies; i += kZones) {
                records.push_back({{"EnemyType", kKinds[i % 4]}, {"EnemyLevel", "ONE"}});
            }
            zones.push_back({{"SpawnZoneType", "zone" + std::to_string(zone + 1)}, {"EnemyDatas", records}});
        }
        return {{"kind", "asset"},
                {"type", "LevelData"},
                {"fields", {{"BaseEnvironment", {{"template", "Bench/Field"}}}, {"SpawnZoneDatas", zones}}}};
    }
    static json Scene(int enemies) {
        json settings = json::array();
        for (const char* kind : {"Peasant", "Soldier", "Brute", "ArchMage"}) {
            for (const char* level : {"ONE", "TWO", "THREE"}) {
                settings.push_back({{"asset", std::string("Characters/Settings/") + kind + "_" + level}});
            }
        }
        return {{"kind", "scene"},
                {"nodes",
                 {{{"template", "Scenes/Game/Managers"}},
                  {{"id", "level"},
                   {"name", "Level"},
                   {"components",
                    {{{"type", "LevelLoader"},
                      {"_levelData", {{{"asset", "Bench/Level" + std::to_string(enemies)}}}},
                      {"_enemySpawner", {{"ref", "level"}}}},
                     {{"type", "EnemySpawner"},
                      {"_AllCharacterSettings", settings},
                      {"_levelLoader", {{"ref", "level"}}}}}}},
                  {{"name", "Veils"},
                   {"components",
                    {{{"type", "BloodVeilSpawner"},
                      {"_bloodVeilPrefab", {{"template", "Pickups/BloodVeil"}}},
                      {"_amount", 16}}}}}}}};
    }

    fs::path _root;
};

BenchContent& Content() {
    static BenchContent content;
    return content;
}

enum class Bats { Among, Away, None };

// The bench scene with the level of `enemies` built, and bats in the enemies' midst, far away or none.
struct Arena {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::Scene* scene = nullptr;
    LevelLoader* loader = nullptr;
    BloodVeilSpawner* veils = nullptr;
    std::vector<Bat*> bats;

    Arena(int enemies, Bats placed) {
        static const bool registered =
            (Ostravine::Lite::Bootstrap::GameStartup::RegisterContentTypes(), true);
        (void)registered;
        Content();
        const engine::LogCapture quiet;
        scene = &world->CreateScene("Bench", 1);
        auto& injector = world->Service<engine::di::Injector>();
        injector.AddProjectInstaller(std::make_unique<Ostravine::Lite::Bootstrap::GameInstaller>(*world));
        injector.AddProjectInstaller(std::make_unique<Ostravine::Analytics::AnalyticsInstaller>());
        (void)engine::LoadScene("Bench/Arena" + std::to_string(enemies), *scene);
        injector.InjectScene(*scene);
        loader = scene->FindRoot("Level")->GetComponent<LevelLoader>();
        veils = scene->FindRoot("Veils")->GetComponent<BloodVeilSpawner>();
        world->Frame(kStep);  // the spawner and the loader start: the level is built
        for (int i = 0; i < (placed == Bats::None ? 0 : kBats); ++i) {
            engine::Node* node = engine::Instantiate("Characters/Bat", *scene).Value();
            node->SetPosition(placed == Bats::Among
                                  ? glm::vec3(-8.f + 2.f * static_cast<float>(i % 5), 0.f,
                                              -2.f + 3.f * static_cast<float>(i / 5))
                                  : glm::vec3(-25.f + 2.f * static_cast<float>(i), 0.f, 27.f));
            bats.push_back(node->GetComponent<Bat>());
        }
        world->Frame(kStep);
        for (Bat* bat : bats) {
            bat->SetState(Bat::NPCState::IDLE);
        }
        for (const engine::Ref<CharacterBehaviour>& enemy : loader->GetComponent<EnemySpawner>()->Enemies()) {
            Immortal(*enemy);
        }
        for (Bat* bat : bats) {
            Immortal(*bat);
        }
    }

    static void Immortal(CharacterBehaviour& character) {
        if (HealthSystem* health = character.Health()) {
            health->SetHealth(1 << 30);
        }
    }
    // A veil dropped where the fight is and the oldest one collected.
    void TurnVeilsOver() {
        GameplayEvents::SendDropBloodAction(1, {0.f, 0.f, 0.f});
        if (BloodCollectable* veil = veils->GetNode().GetComponentInChildren<BloodCollectable>()) {
            veil->CollectItem();
        }
    }
};

void Frames(benchmark::State& state, bool fighting) {
    Arena arena(static_cast<int>(state.range(0)), fighting ? Bats::Among : Bats::Away);
    engine::SetLogToStderr(false);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        arena.TurnVeilsOver();
        arena.world->Frame(kStep);
    }
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        arena.TurnVeilsOver();
        arena.world->Frame(kStep);
    }
    allocations.Report(state, "allocs");
    engine::SetLogToStderr(true);
    int attacking = 0;
    for (const engine::Ref<CharacterBehaviour>& enemy :
         arena.loader->GetComponent<EnemySpawner>()->Enemies()) {
        attacking += enemy && enemy->IsAttacking() ? 1 : 0;
    }
    for (const Bat* bat : arena.bats) {
        attacking += bat->IsAttacking() ? 1 : 0;
    }
    state.counters["attacking"] = static_cast<double>(attacking);
}

void BM_ArenaFrame(benchmark::State& state) {
    Frames(state, true);
}
BENCHMARK(BM_ArenaFrame)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_ArenaIdle(benchmark::State& state) {
    Frames(state, false);
}
BENCHMARK(BM_ArenaIdle)->Arg(40)->Unit(benchmark::kMicrosecond);

// Each frame every enemy enters its attack again, as the arch-mage's entry does: its sequences stopped
// and one more attack loop started, measured after as many frames as the fight's warm-up.
void BM_AttackEntry(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)), Bats::Among);
    engine::SetLogToStderr(false);
    const std::vector<engine::Ref<CharacterBehaviour>>& enemies =
        arena.loader->GetComponent<EnemySpawner>()->Enemies();
    const auto enterAttack = [&] {
        for (const engine::Ref<CharacterBehaviour>& enemy : enemies) {
            if (CharacterBehaviour* character = enemy.Get()) {
                character->StopAllSequences();
                character->StartAnotherAttackLoop();
            }
        }
        arena.world->Frame(kStep);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        enterAttack();
    }
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        enterAttack();
    }
    allocations.Report(state, "allocs");
    engine::SetLogToStderr(true);
    state.counters["entries"] = static_cast<double>(enemies.size());
}
BENCHMARK(BM_AttackEntry)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_GenerateLevel(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)), Bats::None);
    engine::SetLogToStderr(false);
    for (auto _ : state) {
        arena.loader->DeleteLevel();
        arena.world->Frame(0.f);  // the old arena and enemies are freed at the end of the frame
    }
    engine::SetLogToStderr(true);
    state.counters["enemies"] =
        static_cast<double>(arena.loader->GetComponent<EnemySpawner>()->Enemies().size());
}
BENCHMARK(BM_GenerateLevel)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_NavBuild(benchmark::State& state) {
    Arena arena(30, Bats::None);
    engine::SetLogToStderr(false);
    engine::NavMeshSurface* surface = arena.loader->NavMeshSurface();
    for (auto _ : state) {
        benchmark::DoNotOptimize(surface->BuildNavMesh());
    }
    engine::SetLogToStderr(true);
    state.counters["polygons"] = static_cast<double>(surface->PolygonCount());
}
BENCHMARK(BM_NavBuild)->Unit(benchmark::kMillisecond);

}  // namespace
