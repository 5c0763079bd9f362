#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/EconomyFixture.h"

namespace economy_test {
namespace {

using Ostravine::Lite::Utils::SaveMode;
using TierMap = std::map<std::string, std::int32_t>;

class StatManagerTest : public EconomyFixture {
protected:
    void SaveTiers(const TierMap& tiers) {
        Start();
        Store().SetValue(StatManager::STAT_TIERS, tiers, SaveMode::Force);
        Start();
    }
    int changes = 0;
    void CountChanges() {
        (void)Stats().OnStatsChanged.Subscribe([this] { ++changes; });
    }
};

TEST_F(StatManagerTest, AFreshSaveHasEveryStatAtTierZero) {
    Start();
    const SimpleStat stat = Stats().GetSimpleStat("player_capacity");
    EXPECT_EQ(stat.Tier, 0);
    EXPECT_EQ(stat.BaseValue, 2.f);
    EXPECT_EQ(stat.BonusValue, 0.f);
    EXPECT_TRUE(Stats().CanUpgradeStat("player_capacity"));
    EXPECT_EQ(Stats().GetUpgradeCost("player_capacity"), 2);
    EXPECT_EQ(Stats().DebugStat("player_capacity"), 1.f);
}

TEST_F(StatManagerTest, TiersSumTheirIncrementsAndTheTopTierSellsNothing) {
    struct Case {
        int savedTier;
        int tier;
        float bonus;
        bool canUpgrade;
        int upgradeCost, costOfStat;
        float next;
    };
    // Tiers 1.0 (cost 2), 2.0 (cost 5), 0.5 (cost 9). A tier saved past the database's list (it was
    // shortened since) and a tampered negative tier never read outside the list.
    for (const Case& c : {Case{2, 2, 3.f, true, 9, 9, 0.5f}, Case{3, 3, 3.5f, false, -1, 80, 0.f},
                          Case{7, 7, 3.5f, false, -1, 80, 0.f}, Case{-4, 0, 0.f, true, 2, 2, 1.f}}) {
        SCOPED_TRACE(c.savedTier);
        SaveTiers({{"player_capacity", c.savedTier}});
        StatManager& stats = Stats();
        EXPECT_EQ(stats.GetStatTier("player_capacity"), c.tier);
        EXPECT_EQ(stats.GetSimpleStat("player_capacity").BonusValue, c.bonus);
        EXPECT_EQ(stats.CanUpgradeStat("player_capacity"), c.canUpgrade);
        EXPECT_EQ(stats.GetUpgradeCost("player_capacity"), c.upgradeCost);
        EXPECT_EQ(stats.GetCostOfStat("player_capacity"), c.costOfStat);
        EXPECT_EQ(stats.DebugStat("player_capacity"), c.next);
        Manager().SetMoney(100);
        EXPECT_EQ(stats.UpgradeStat("player_capacity"), c.canUpgrade);
    }
}

TEST_F(StatManagerTest, BuyingPaysWithBloodSavesTheMapAndAnnouncesIt) {
    Start(3);
    CountChanges();
    Manager().SetMoney(1);  // one below the first tier's cost
    const auto before = ReadFile("SaveData");
    EXPECT_FALSE(Stats().UpgradeStat("player_capacity"));
    EXPECT_EQ(Manager().Money(), 1);
    EXPECT_EQ(Stats().GetStatTier("player_capacity"), 0);
    EXPECT_EQ(ReadFile("SaveData"), before);
    EXPECT_EQ(changes, 0);

    Manager().SetMoney(2);
    EXPECT_TRUE(Stats().UpgradeStat("player_capacity"));
    EXPECT_EQ(Manager().Money(), 0);
    EXPECT_EQ(Vampire().Count(), 1);  // the two units paid were two items on the vampire's back
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Saved(StatManager::STAT_TIERS), R"({"player_capacity":1})");
    EXPECT_TRUE(_log.Contains("<color = yellow> update stat </color>player_capacity"));

    Start();
    EXPECT_EQ(Stats().GetSimpleStat("player_capacity").BonusValue, 1.f);
}

TEST_F(StatManagerTest, TheShopBuysOnlyWhatIsLeftAndAffordable) {
    SaveTiers({{"player_speed", 1}});
    Manager().SetMoney(4);
    EXPECT_FALSE(Manager().TryUpgrade("player_speed"));  // at its top tier
    EXPECT_FALSE(Manager().TryUpgrade("no_such_stat"));
    Manager().SetMoney(1);
    EXPECT_FALSE(Manager().TryUpgrade("player_capacity"));  // costs 2
    Manager().SetMoney(2);
    EXPECT_TRUE(Manager().TryUpgrade("player_capacity"));
    EXPECT_EQ(Manager().Money(), 0);
}

TEST_F(StatManagerTest, ResetingAStatNeverBoughtStillSavesAndAnnouncesIt) {
    Start();
    CountChanges();
    EXPECT_TRUE(Stats().ResetStat("player_speed"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Saved(StatManager::STAT_TIERS), R"({"player_speed":0})");
}

TEST_F(StatManagerTest, TiersOfStatsTheDatabaseNoLongerHasAreKept) {
    SaveTiers({{"retired_stat", 4}});
    Manager().SetMoney(2);
    ASSERT_TRUE(Stats().UpgradeStat("player_capacity"));
    EXPECT_EQ(Saved(StatManager::STAT_TIERS), R"({"player_capacity":1,"retired_stat":4})");
}

TEST_F(StatManagerTest, AnUnknownIdReadsAsNothingAndIsReportedWhereItMustExist) {
    Start();
    StatManager& stats = Stats();
    EXPECT_FALSE(stats.IfStatExits("Player_Capacity"));  // ids are case-sensitive
    EXPECT_EQ(stats.GetStat("missing"), nullptr);
    EXPECT_EQ(stats.GetStatTier("missing"), 0);
    EXPECT_FALSE(stats.CanUpgradeStat("missing"));
    EXPECT_EQ(stats.GetUpgradeCost("missing"), -1);
    EXPECT_EQ(stats.GetSimpleStat("missing").BaseValue, 0.f);
    EXPECT_FALSE(stats.UpgradeStat("missing"));
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error,
                              "StatManager.GetSimpleStat: the stat database has no stat \"missing\""));
}

TEST_F(StatManagerTest, AnUnreadableTierMapStartsEveryStatAtZero) {
    Start();
    Store().SetValueText(StatManager::STAT_TIERS, R"(["not", "a", "map"])", SaveMode::Force);
    Start();
    EXPECT_TRUE(Stats().StatTiers().empty());
    EXPECT_EQ(Stats().GetStatTier("player_capacity"), 0);
}

}  // namespace
}  // namespace economy_test
