// Speed goals of the progression: a refresh of the shop costs the same however long the game has run
// (however many money changes came before it) and makes no heap allocation (the "allocs" counter).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCount.h"
#include "core/GameManager.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/testing/TestWorld.h"
#include "framework/save/ISaveSystem.h"
#include "framework/services/GameStartup.h"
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

}  // namespace
