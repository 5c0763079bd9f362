#include <string>

#include <gtest/gtest.h>

#include "engine/content/AssetLoader.h"
#include "progression/ProgressionTypes.h"
#include "progression/StatDataBase.h"

namespace {

// The game's stat database holds every stat the game's code asks for, and each of them can be bought
// at a price that never falls from one tier to the next.
TEST(StatContentTest, TheGamesStatDatabaseSellsEveryStatTheCodeReads) {
    RegisterProgressionTypes();
    const auto loaded = engine::LoadAsset<StatDataBase>("Stats/StatDataBase");
    ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
    const StatDataBase& database = *loaded.Value();
    for (const char* id : {"player_speed", "player_capacity", "damage", "offload_storage", "bat_capacity",
                           "bat_speed", "bat_attack", "worker_upgrade"}) {
        SCOPED_TRACE(id);
        const Stat* stat = database.GetStat(id);
        ASSERT_NE(stat, nullptr);
        ASSERT_GT(stat->TierCount(), 0);
        int previous = 0;
        for (const UpgradeTier& tier : stat->UpgradeTiers) {
            EXPECT_GT(tier.cost, 0);
            EXPECT_GE(tier.cost, previous);
            EXPECT_GE(tier.value, 0.f);
            previous = tier.cost;
        }
    }
}

}  // namespace
