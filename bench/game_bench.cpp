// The whole game's frame: a full level in the arena, the same crowd alone in DetourCrowd, and the base.
//
// BM_FullLevelFrame/S: a level in a walled arena with 40·S enemies of every kind (arch-mages firing
// pooled bullets) in four spawn zones, 30·S bats in their midst fighting them, 20·S cows (the shipped
// cow herd template, placed again and again) and 150·S blood items always in flight between two stacks,
// on a floor 60·√S m square so that the crowd is as dense at every S; everyone has health enough never to
// die. One headless frame of 1/60 s; "game_s_per_s" is the seconds of game one wall second runs.
// Goals: at S = 4 a frame costs at most 4.4 times the frame at S = 1 (nothing scales with pairs), and a
// steady frame makes no heap allocation ("allocs").
//
// BM_RawCrowdOnly/S: the same agents (the bats and the enemies) on the same floor's surface, driven by
// hand in DetourCrowd towards each other: what the crowd alone costs, the cap of the fight.
// Goal: BM_FullLevelFrame within 1.5 times of it.
//
// BM_BaseFrame: the shipped game scene of a player back after the tutorial, standing in the base, with
// the base's cows and piles. Goal: at least 500 times real time ("game_s_per_s" >= 500), no allocation.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <nlohmann/json.hpp>

#include "AllocationCount.h"
#include "analytics/AnalyticsInstaller.h"
#include "characters/Base.h"
#include "characters/Bat.h"
#include "characters/CharacterBehaviour.h"
#include "characters/HealthSystem.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourcePath.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Grid.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/di/Injector.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "framework/save/SaveSystemJson.h"
#include "framework/services/GameInstaller.h"
#include "framework/services/GameStartup.h"
#include "items/TransferTrigger.h"
#include "items/Transportable.h"
#include "items/TransportableStorage.h"
#include "level/EnemySpawner.h"
#include "level/LevelLoader.h"
#include "tutorial/FTUESaveSystem.h"
#include "tutorial/FTUEState.h"
#include "unlockables/LevelManager.h"
#include "unlockables/UnlockableState.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Ostravine::Lite::Bootstrap::GameStartup;

constexpr float kFrame = 1.f / 60.f;
constexpr int kWarmUpFrames = 240;
constexpr int kZones = 4;
constexpr int kEnemies = 40;
constexpr int kBats = 30;
constexpr int kCows = 20;
constexpr int kCowsPerHerd = 3;  // the shipped herd template
constexpr int kFlights = 150;
constexpr int kFlightFrames = 12;
constexpr int kScales[] = {1, 4};
const char* const kKinds[] = {"PEASANT", "SOLDIER", "BRUTE", "ARCH_MAGE"};

float HalfSide(int scale) {
    return 30.f * std::sqrt(static_cast<float>(scale));
}

// Where the `index`th of `count` fighters stands: a square grid 3 m apart around the middle, the
// enemies on one half of each row's cells and the bats between them.
glm::vec3 FighterSpot(int index, int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const float x = 3.f * static_cast<float>(index % side - side / 2);
    const float z = 3.f * static_cast<float>(index / side - side / 2);
    return {x, 0.f, z};
}

// A content root of the shipped assets beside the bench's own floors, scenes and levels, and a data
// folder of its own.
class BenchContent {
public:
    BenchContent() {
        char pattern[] = "/tmp/nightfarm-game-bench-XXXXXX";
        _root = mkdtemp(pattern);
        fs::create_directories(_root / "assets");
        const fs::path shipped = engine::AssetsRoot();
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
            fs::create_symlink(entry.path(), _root / "assets" / entry.path().filename());
        }
        WriteHerds(shipped);
        for (const int scale : kScales) {
            const std::string name = std::to_string(scale);
            Write("Bench/Field" + name, Field(scale));
            Write("Bench/Level" + name, Level(scale));
            Write("Bench/Arena" + name, Scene(scale));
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
    // The shipped herd again and again, each cow named after its herd: a cow keeps its state under its
    // name, and two of one name would share it.
    void WriteHerds(const fs::path& shipped) const {
        json herd = json::parse(std::ifstream(shipped / "Scenes/Game/Cows.json"));
        const int herds = (kCows * kScales[std::size(kScales) - 1] + kCowsPerHerd - 1) / kCowsPerHerd;
        for (int i = 0; i < herds; ++i) {
            json copy = herd;
            for (json& cow : copy["root"]["children"]) {
                cow["name"] = cow["name"].get<std::string>() + std::to_string(i);
            }
            Write("Bench/Herd" + std::to_string(i), copy);
        }
    }
    static json Box(const char* name, json position, json size, bool walkable) {
        return {{"name", name},
                {"position", position},
                {"components",
                 {{{"type", "BoxCollider"}, {"_size", size}},
                  {{"type", "NavMeshSource"}, {"_walkable", walkable}}}}};
    }
    static json Field(int scale) {
        const float half = HalfSide(scale);
        const float side = 2.f * half;
        json children = {Box("Ground", {0, -0.5, 0}, {side, 1, side}, true),
                         Box("North", {0, 1.5, half + 0.5f}, {side + 2, 3, 1}, false),
                         Box("South", {0, 1.5, -half - 0.5f}, {side + 2, 3, 1}, false),
                         Box("East", {half + 0.5f, 1.5, 0}, {1, 3, side}, false),
                         Box("West", {-half - 0.5f, 1.5, 0}, {1, 3, side}, false)};
        const int enemies = kEnemies * scale;
        const int fighters = enemies + kBats * scale;
        for (int zone = 0; zone < kZones; ++zone) {
            json points = json::array();
            json refs = json::array();
            for (int i = zone; i < enemies; i += kZones) {
                const std::string id = "p" + std::to_string(i);
                const glm::vec3 spot = FighterSpot(i * fighters / enemies, fighters);
                points.push_back({{"id", id}, {"name", id}, {"position", {spot.x, 0, spot.z}}});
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
    static json Level(int scale) {
        json zones = json::array();
        const int enemies = kEnemies * scale;
        for (int zone = 0; zone < kZones; ++zone) {
            json records = json::array();
            for (int i = zone; i < enemies; i += kZones) {
                records.push_back({{"EnemyType", kKinds[(i / kZones) % 4]}, {"EnemyLevel", "ONE"}});
            }
            zones.push_back({{"SpawnZoneType", "zone" + std::to_string(zone + 1)}, {"EnemyDatas", records}});
        }
        return {{"kind", "asset"},
                {"type", "LevelData"},
                {"fields",
                 {{"BaseEnvironment", {{"template", "Bench/Field" + std::to_string(scale)}}},
                  {"SpawnZoneDatas", zones}}}};
    }
    static json Scene(int scale) {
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
                      {"_levelData", {{{"asset", "Bench/Level" + std::to_string(scale)}}}},
                      {"_enemySpawner", {{"ref", "level"}}}},
                     {{"type", "EnemySpawner"},
                      {"_AllCharacterSettings", settings},
                      {"_levelLoader", {{"ref", "level"}}}}}}}}}};
    }

    fs::path _root;
};

BenchContent& Content() {
    static BenchContent content;
    return content;
}

void Immortal(CharacterBehaviour& character) {
    if (HealthSystem* health = character.Health()) {
        health->SetHealth(1 << 30);
    }
}

// Two stacks in a corner passing items back and forth through two triggers, refilled so that a given
// number is always in the air.
class Flights {
public:
    Flights(engine::Scene& scene, glm::vec3 corner, int flights) : _flights(flights) {
        _left = &Stack(scene, "Left", corner, flights);
        _right = &Stack(scene, "Right", corner + glm::vec3(6.f, 0.f, 0.f), flights);
        _toRight = &scene.CreateNode("ToRight").AddComponent<TransferTrigger>();
        _toRight->SetFrom(_left);
        _toLeft = &scene.CreateNode("ToLeft").AddComponent<TransferTrigger>();
        _toLeft->SetFrom(_right);
    }
    // A flight lasts 0.2 s, twelve frames: sending a twelfth of the number each frame keeps that many in
    // the air all the time, landing and starting every frame, not in one burst each way.
    void Refill() {
        for (int sent = 0; sent <= _flights / kFlightFrames && InFlight() < _flights; ++sent) {
            if (!_toRight->TryTransfer(_right) && !_toLeft->TryTransfer(_left)) {
                return;
            }
        }
    }
    int InFlight() const { return _toRight->QueuedDropFlights() + _toLeft->QueuedDropFlights(); }

private:
    static TransportableStorage& Stack(engine::Scene& scene, const std::string& name, glm::vec3 at,
                                       int items) {
        engine::Node& node = scene.CreateNode(name);
        node.SetPosition(at);
        auto& stack = node.AddComponent<TransportableStorage>();
        stack.SetMaxCapacity(-1);
        auto& grid = node.AddComponent<engine::Grid>();
        grid.SetCellSize(glm::vec3(0.4f));
        stack.SetGrid(&grid);
        stack.SetLayout({4, 4});
        for (int i = 0; i < items; ++i) {
            stack.Add(&node.CreateChild(name + std::to_string(i)).AddComponent<Transportable>());
        }
        return stack;
    }

    int _flights;
    TransportableStorage* _left = nullptr;
    TransportableStorage* _right = nullptr;
    TransferTrigger* _toRight = nullptr;
    TransferTrigger* _toLeft = nullptr;
};

// The bench arena at scale S with its level built, the bats among the enemies, the cows and the flights.
struct FullLevel {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::Scene* scene = nullptr;
    LevelLoader* loader = nullptr;
    std::vector<Bat*> bats;
    std::optional<Flights> flights;
    int cows = 0;

    explicit FullLevel(int scale) {
        static const bool registered = (GameStartup::RegisterContentTypes(), true);
        (void)registered;
        Content();
        const engine::LogCapture quiet;
        scene = &world->CreateScene("Bench", 1);
        auto& injector = world->Service<engine::di::Injector>();
        injector.AddProjectInstaller(std::make_unique<Ostravine::Lite::Bootstrap::GameInstaller>(*world));
        injector.AddProjectInstaller(std::make_unique<Ostravine::Analytics::AnalyticsInstaller>());
        (void)engine::LoadScene("Bench/Arena" + std::to_string(scale), *scene);
        injector.InjectScene(*scene);
        loader = scene->FindRoot("Level")->GetComponent<LevelLoader>();
        world->Frame(kFrame);  // the spawner and the loader start: the level is built
        PlaceBats(scale);
        PlaceCows(scale);
        const float half = HalfSide(scale);
        flights.emplace(*scene, glm::vec3(-half + 2.f, 0.f, -half + 2.f), kFlights * scale);
        world->Frame(kFrame);
        for (Bat* bat : bats) {
            bat->SetState(Bat::NPCState::IDLE);
            Immortal(*bat);
        }
        for (const engine::Ref<CharacterBehaviour>& enemy : Enemies()) {
            Immortal(*enemy);
        }
    }
    const std::vector<engine::Ref<CharacterBehaviour>>& Enemies() const {
        return loader->GetComponent<EnemySpawner>()->Enemies();
    }
    void Frame() {
        flights->Refill();
        world->Frame(kFrame);
    }

private:
    void PlaceBats(int scale) {
        const int enemies = kEnemies * scale;
        const int fighters = enemies + kBats * scale;
        int placed = 0;
        // The cells the spawn points left free, in order.
        for (int cell = 0; cell < fighters && placed < kBats * scale; ++cell) {
            bool enemyCell = false;
            for (int i = 0; i < enemies && !enemyCell; ++i) {
                enemyCell = i * fighters / enemies == cell;
            }
            if (enemyCell) {
                continue;
            }
            engine::Node* node = engine::Instantiate("Characters/Bat", *scene).Value();
            node->SetPosition(FighterSpot(cell, fighters));
            bats.push_back(node->GetComponent<Bat>());
            ++placed;
        }
    }
    void PlaceCows(int scale) {
        const float half = HalfSide(scale);
        for (int herd = 0; cows < kCows * scale; ++herd) {
            engine::Node* node = engine::Instantiate("Bench/Herd" + std::to_string(herd), *scene).Value();
            node->SetPosition({half - 12.f, 0.f, -half + 6.f + 4.f * static_cast<float>(herd)});
            cows += kCowsPerHerd;
        }
    }
};

void BM_FullLevelFrame(benchmark::State& state) {
    FullLevel level(static_cast<int>(state.range(0)));
    engine::SetLogToStderr(false);
    {
        const engine::LogCapture quiet;
        for (int i = 0; i < kWarmUpFrames; ++i) {
            level.Frame();
        }
    }
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        level.Frame();
    }
    allocations.Report(state, "allocs");
    engine::SetLogToStderr(true);
    int attacking = 0;
    for (const engine::Ref<CharacterBehaviour>& enemy : level.Enemies()) {
        attacking += enemy && enemy->IsAttacking() ? 1 : 0;
    }
    for (const Bat* bat : level.bats) {
        attacking += bat->IsAttacking() ? 1 : 0;
    }
    state.counters["attacking"] = static_cast<double>(attacking);
    state.counters["enemies"] = static_cast<double>(level.Enemies().size());
    state.counters["bats"] = static_cast<double>(level.bats.size());
    state.counters["cows"] = static_cast<double>(level.cows);
    state.counters["in_flight"] = static_cast<double>(level.flights->InFlight());
    state.counters["game_s_per_s"] =
        benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullLevelFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// ---- The crowd alone -----------------------------------------------------------------

void BM_RawCrowdOnly(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    FullLevel level(scale);  // the same floor, built the same way
    engine::SetLogToStderr(false);
    // The floor and its walls: the level's environment, the characters' own colliders left out.
    std::vector<engine::Collider*> colliders;
    level.scene->FindComponents<engine::Collider>(colliders);
    engine::NavMeshGeometry geometry;
    for (const engine::Collider* collider : colliders) {
        const engine::Node* parent = collider->GetNode().Parent();
        if (parent && parent->Name() == "Field") {
            geometry.AddCollider(*collider, collider->GetNode().Name() == "Ground");
        }
    }
    engine::DetourMeshBuild build = engine::BuildDetourMesh(geometry, engine::NavMeshBuildSettings{});
    const int fighters = (kEnemies + kBats) * scale;
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(fighters, 1.f, build.mesh.get());
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(build.mesh.get(), 2048);
    const float extents[3] = {5.f, 5.f, 5.f};
    dtCrowdAgentParams params{};
    params.radius = 0.4f;
    params.height = 2.f;
    params.maxAcceleration = 8.f;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = params.radius * 12.f;
    params.pathOptimizationRange = params.radius * 30.f;
    params.separationWeight = 2.f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    const auto nearest = [&](const glm::vec3& at, dtPolyRef& ref, float* point) {
        query->findNearestPoly(&at.x, extents, crowd->getFilter(0), &ref, point);
    };
    // Each agent walks to the spot of the one on the far side of the middle: they all meet in the midst.
    for (int i = 0; i < fighters; ++i) {
        dtPolyRef ref = 0;
        float point[3];
        nearest(FighterSpot(i, fighters), ref, point);
        crowd->addAgent(point, &params);
        nearest(FighterSpot(fighters - 1 - i, fighters), ref, point);
        crowd->requestMoveTarget(i, ref, point);
    }
    for (int i = 0; i < kWarmUpFrames; ++i) {
        crowd->update(kFrame, nullptr);
    }
    for (auto _ : state) {
        crowd->update(kFrame, nullptr);
    }
    engine::SetLogToStderr(true);
    state.counters["agents"] = static_cast<double>(fighters);
    dtFreeNavMeshQuery(query);
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_RawCrowdOnly)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// ---- The base --------------------------------------------------------------------------

constexpr const char* kTutorialSteps[] = {
    "ftue_intro",     "ftue_portal", "ftue_drink", "ftue_drain",     "ftue_gate",  "ftue_well",  "ftue_bat",
    "ftue_call_bats", "ftue_orb",    "ftue_shop",  "ftue_gate_open", "ftue_arena", "ftue_battle"};

// What the game saved for a player back after the tutorial: the fight won, every step done, the gate open.
void SaveReturningPlayer() {
    namespace Utils = Ostravine::Lite::Utils;
    Utils::SaveSystemJson store;
    bool valid = false;
    store.InitSaveData(valid);
    store.SetValue(Base::TUTORIAL_FIGHT_ID, true, Utils::SaveMode::Force);
    std::map<std::string, FTUEState> steps;
    for (const char* id : kTutorialSteps) {
        steps[id] = FTUEState::UnLocked;
    }
    store.SetValue(FTUESaveSystem::savedItemsID, steps, Utils::SaveMode::Force);
    store.SetValue(LevelManager::UNLOCKABLE_STATE_ID,
                   std::map<std::string, UnlockableState>{{"base_gate", UnlockableState::Unlocked}},
                   Utils::SaveMode::Force);
    store.WaitForWriter();
}

void BM_BaseFrame(benchmark::State& state) {
    char pattern[] = "/tmp/nightfarm-base-bench-XXXXXX";
    if (!mkdtemp(pattern) || !engine::Device::OpenDataDirectory(pattern).Ok()) {
        state.SkipWithError("no data directory");
        return;
    }
    engine::SetLogToStderr(false);
    SaveReturningPlayer();
    {
        engine::World world;
        GameStartup::Begin(world);
        auto& scenes = world.Service<engine::SceneManager>();
        const auto gameOn = [&] {
            engine::Scene* game = scenes.FindScene(GameStartup::kGameScene);
            return game && scenes.ActiveScene() == game;
        };
        for (int frame = 0; frame < 400 && !gameOn(); ++frame) {
            world.Frame(kFrame);
        }
        if (!gameOn()) {
            state.SkipWithError("the game scene never became active");
        } else {
            for (int frame = 0; frame < kWarmUpFrames; ++frame) {
                world.Frame(kFrame);
            }
            std::uint64_t allocations = 0;
            for (auto _ : state) {
                const std::uint64_t before = bench::ThreadAllocationCount();
                world.Frame(kFrame);
                allocations += bench::ThreadAllocationCount() - before;
            }
            state.counters["allocs"] =
                benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
            state.counters["game_s_per_s"] =
                benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate);
        }
    }
    engine::SetLogToStderr(true);
    fs::remove_all(pattern);
}
BENCHMARK(BM_BaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
