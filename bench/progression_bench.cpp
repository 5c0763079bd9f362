// Speed goals of the progression: a refresh of the shop costs the same however long the game has run
// (however many money changes came before it) and makes no heap allocation (the "allocs" counter); a
// volley of the vampire's orbs makes none once their pools have grown (Bullet's own allocations, which
// bypass operator new, are the "bullet_allocs" counter).
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "characters/CharacterBehaviour.h"
#include "characters/HealthSystem.h"
#include "core/GameManager.h"
#include "core/GameplayEvents.h"
#include "engine/content/AssetRef.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/testing/TestWorld.h"
#include "framework/save/ISaveSystem.h"
#include "framework/services/GameStartup.h"
#include "progression/AbilityController.h"
#include "progression/DefaultOrb.h"
#include "progression/OrbItemData.h"
#include "progression/StatDataBase.h"
#include "progression/StatManager.h"
#include "progression/UpgradeItemsManager.h"

namespace {

using Ostravine::Lite::Utils::ISaveSystem;
using Ostravine::Lite::Utils::SavedToFileCallback;
using Ostravine::Lite::Utils::SaveMode;

// A store that keeps nothing: the shop's refresh writes nothing, and the money changes before it only
// write the blood-orb pile, which is not what is measured.
class NullStore final : public ISaveSystem {
public:
    void InitSaveData(bool& saveDataValid) override { saveDataValid = true; }
    void RemoveKey(const std::string&, SaveMode, SavedToFileCallback) override {}
    void RemoveKeys(const std::vector<std::string>&, SaveMode, SavedToFileCallback) override {}
    void RemoveAllData(SavedToFileCallback) override {}
    bool HasKey(const std::string&) const override { return false; }
    void SaveData(SaveMode, SavedToFileCallback) override {}
    const std::string* GetValueText(const std::string&) const override { return nullptr; }
    void SetValueJson(const std::string&, const nlohmann::json&, SaveMode, SavedToFileCallback) override {}
    void WritePendingChange() override {}
    void ReportFinishedWrites() override {}
};

StatDataBase ShopStats() {
    StatDataBase stats;
    for (const char* id : {"player_speed", "player_capacity", "damage", "bat_speed", "bat_attack",
                           "bat_capacity", "offload_storage"}) {
        stats.Stats.push_back({id, 1.f, {{5, 0.5f}, {20, 1.f}, {45, 2.5f}}});
    }
    return stats;
}

// The shipped shop screen over its two services; `changes` money changes (each a refresh) before the
// measured refreshes, which is where widgets that subscribed again at every refresh would pile up.
void BM_ShopRefresh(benchmark::State& state) {
    engine::SetLogToStderr(false);
    Ostravine::Lite::Bootstrap::GameStartup::RegisterContentTypes();
    engine::testing::TestWorld world;
    NullStore store;
    const StatDataBase stats = ShopStats();
    engine::Node& managers = world.CreateNode("Managers");
    auto& gameManager = managers.AddComponent<GameManager>();
    auto& statManager = managers.AddComponent<StatManager>();
    gameManager.Construct(store, statManager);
    statManager.Construct(store, gameManager, stats);
    const auto screen = engine::Instantiate("Scenes/Game/ShopScreen", world.GetScene());
    if (!screen.Ok()) {
        state.SkipWithError(screen.Error().ToString().c_str());
        return;
    }
    screen.Value()->SetActive(true);
    auto& shop = *screen.Value()->GetComponent<UpgradeItemsManager>();
    shop.Construct(gameManager, statManager);
    world.Step();
    for (int change = 0; change < state.range(0); ++change) {
        gameManager.AddMoney(change % 2 == 0 ? 7 : -7);
    }
    bench::AllocationScope allocations;
    for (auto _ : state) {
        shop.Refresh();
    }
    allocations.Report(state, "allocs");
    state.counters["statListeners"] = static_cast<double>(statManager.OnStatsChanged.Count());
    engine::SetLogToStderr(true);
}
BENCHMARK(BM_ShopRefresh)->Arg(10)->Arg(10000);

// Bullet allocates through its own hooks, not operator new: they are counted apart.
std::atomic<std::uint64_t> g_bulletAllocations{0};
void* CountedBulletAlloc(std::size_t size) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void BulletFree(void* block) {
    std::free(block);
}
const bool g_bulletCounted = [] {
    btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
    return true;
}();

// The vampire's four orbs, all active, keeping `range(0)` rounds in flight: one shot a frame, frames of
// 1/N of the rounds' one second out, at a foe too far for any round to reach. Measured once the pools
// have grown to what the volley asks: each is made big enough for the whole volley, since the orb that
// fires is picked at random each frame, and pools grown by use alone would now and then meet a longer
// run of one orb than any before.
void BM_OrbVolley(benchmark::State& state) {
    engine::SetLogToStderr(false);
    Ostravine::Lite::Bootstrap::GameStartup::RegisterContentTypes();
    const int inFlight = static_cast<int>(state.range(0));
    engine::testing::TestWorld world({}, 1.f / static_cast<float>(inFlight));
    auto foeStats = std::make_shared<CharacterSettings>();
    foeStats->MaxHp = 10;
    foeStats->AttackRate = 60.f;
    engine::Node& foeNode = world.CreateNode("Foe");
    foeNode.SetPosition({0.f, 1.f, 500.f});
    auto& foe = foeNode.AddComponent<CharacterBehaviour>();
    foe.SetUp(engine::AssetRef<CharacterSettings>("Bench/Foe", foeStats),
              foeNode.AddComponent<HealthSystem>(), TeamType::EnemyTeam, TargetType::Secondary);
    engine::Node& vampire = world.CreateNode("Vampire");
    auto& shooter = vampire.AddComponent<CharacterBehaviour>();
    shooter.SetCurrentTarget(&foe);
    auto& abilities = vampire.AddComponent<AbilityController>();
    std::vector<engine::Ref<Orb>> orbs;
    const std::pair<OrbType, const char*> kinds[] = {{OrbType::Default, "Default"},
                                                     {OrbType::Vampiric, "Vampiric"},
                                                     {OrbType::Fire, "Fire"},
                                                     {OrbType::Ice, "Ice"}};
    for (const auto& [type, name] : kinds) {
        engine::Node& nozzle = vampire.CreateChild(std::string(name) + "Orb");
        nozzle.SetLocalPosition({0.f, 2.2f, 0.f});
        auto& orb = nozzle.AddComponent<DefaultOrb>();
        orb.SetUp(shooter, type, nozzle, engine::TemplateRef(std::string("Orbs/Projectiles/") + name),
                  inFlight + 2);
        orbs.emplace_back(orb);
    }
    abilities.SetOrbs(orbs);
    world.Step();
    for (const auto& [type, name] : kinds) {
        GameplayEvents::SendAddOrbItemAction(
            engine::AssetRef<OrbItemData>::Load(std::string("Orbs/Items/") + name).Value().Get());
    }
    const auto frame = [&] {
        abilities.Shoot();
        world.Step();
    };
    for (int i = 0; i < 40 * inFlight; ++i) {
        frame();
    }
    const bench::AllocationScope allocations;
    const std::uint64_t bulletBefore = g_bulletAllocations.load();
    for (auto _ : state) {
        frame();
    }
    allocations.Report(state, "allocs");
    state.counters["bullet_allocs"] = benchmark::Counter(
        static_cast<double>(g_bulletAllocations.load() - bulletBefore), benchmark::Counter::kAvgIterations);
    engine::SetLogToStderr(true);
}
BENCHMARK(BM_OrbVolley)->Arg(64);

}  // namespace
