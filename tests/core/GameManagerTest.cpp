#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EconomyFixture.h"
#include "core/GameplayEvents.h"

namespace economy_test {
namespace {

using GameManagerTest = EconomyFixture;

TEST_F(GameManagerTest, EveryBalanceChangeIsAnnouncedAndSpendingNeverGoesBelowZero) {
    Start();
    GameManager& manager = Manager();
    std::vector<int> announced;
    const auto handle = manager.OnMoneyChanged.Subscribe([&](int money) { announced.push_back(money); });

    manager.AddMoney(0);  // still announced, and still saves the pile
    EXPECT_EQ(Saved(GameManager::BLOOD_ORB_STORAGE), "0");
    manager.AddMoney(4);
    // The balance is 4, so 5 is refused. Refused calls announce nothing, which is why the list
    // below holds only 0, 4 and 0, from the two additions and the one successful spend.
    EXPECT_FALSE(manager.SinkMoney(5));
    EXPECT_FALSE(manager.SinkMoney(-3));  // would pay the player for spending
    EXPECT_FALSE(manager.RemoveMoney(-3));
    EXPECT_TRUE(manager.SinkMoney(4));
    EXPECT_EQ(manager.Money(), 0);
    EXPECT_EQ(announced, (std::vector<int>{0, 4, 0}));

    manager.SetMoney(7);  // a plain assignment, announced to nobody
    EXPECT_EQ(announced.size(), 3u);
    EXPECT_TRUE(manager.HasEnoughMoney(7));
    EXPECT_FALSE(manager.HasEnoughMoney(8));
    // The listener writes to a local vector, so it is removed before that goes out of scope.
    manager.OnMoneyChanged.Unsubscribe(handle);
}

TEST_F(GameManagerTest, PaidBloodLeavesThePileFirstThenTheVampire) {
    struct Case {
        int pile, vampire, money, spend;
        bool paid;
        int pileAfter, vampireAfter, moneyAfter;
    };
    // In the second row 5 orbs are paid as 2 from the pile and 3 from the vampire. In the third
    // the pile is empty, so the vampire pays both and keeps 1. The last has 5 orbs but a balance
    // of 4.
    const std::vector<Case> cases = {
        {10, 3, 13, 5, true, 5, 3, 8},
        {2, 3, 5, 5, true, 0, 0, 0},
        {0, 3, 3, 2, true, 0, 1, 1},
        {2, 3, 4, 5, false, 2, 3, 4},  // the balance refuses: nothing is destroyed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pile " << c.pile << ", vampire " << c.vampire << ", spend " << c.spend);
        // Every case uses the same data directory; without the wipe, the third row would find the
        // key written by the rows before it instead of "absent".
        WipeSave();
        Start(c.vampire);
        for (int i = 0; i < c.pile; ++i) {
            Pile().AddPickUpItem();
        }
        Manager().SetMoney(c.money);
        EXPECT_EQ(Manager().RemoveMoney(c.spend), c.paid);
        EXPECT_EQ(Pile().CurrentCapacity(), c.pileAfter);
        EXPECT_EQ(Vampire().Count(), c.vampireAfter);
        EXPECT_EQ(Manager().Money(), c.moneyAfter);
        EXPECT_EQ(Manager().ReturnTotalOrbs(), c.pileAfter + c.vampireAfter);
        // The key follows the pile's every change; a pile that never changed was never written.
        EXPECT_EQ(Saved(GameManager::BLOOD_ORB_STORAGE),
                  c.pile == 0 ? "absent" : std::to_string(c.pileAfter));
    }
}

TEST_F(GameManagerTest, RemovingResourcesTakesAllOrNothingFromTheVampire) {
    Start(3);
    GameManager& manager = Manager();
    EXPECT_TRUE(manager.HasEnoughResources(3));
    EXPECT_FALSE(manager.HasEnoughResources(4));
    EXPECT_FALSE(manager.RemoveResources(4));
    EXPECT_EQ(Vampire().Count(), 3);
    EXPECT_TRUE(manager.RemoveResources(2));
    EXPECT_EQ(Vampire().Count(), 1);
    // Exactly the 2 of the successful call; the refused one disposed of nothing before giving up.
    EXPECT_EQ(Vampire().disposed, 2);
}

// The pile restores itself, with its money; the manager's key only records it, or the pile would
// come back twice at every start.
TEST_F(GameManagerTest, ThePilesKeyFollowsSpendingAndCarryingAwayAndIsNotRestoredByTheManager) {
    Start();
    Manager().SetMoney(0);
    for (int i = 0; i < 6; ++i) {
        Pile().AddPickUpItem();
        Manager().AddMoney(1);
    }
    EXPECT_EQ(Saved(GameManager::BLOOD_ORB_STORAGE), "6");
    // The 6 orbs become 4 by paying, then 3 by the direct Dispose, which the manager learns of
    // only through the stack's event.
    ASSERT_TRUE(Manager().RemoveMoney(2));
    Pile().stack.Dispose();  // the vampire carries one away
    EXPECT_EQ(Saved(GameManager::BLOOD_ORB_STORAGE), "3");

    Start();
    EXPECT_EQ(Pile().CurrentCapacity(), 0);
    EXPECT_EQ(Manager().Money(), 0);
    EXPECT_EQ(Saved(GameManager::BLOOD_ORB_STORAGE), "3");
}

TEST_F(GameManagerTest, MaxCarryIsReadFromTheStoreOnEveryCall) {
    Start();
    EXPECT_EQ(Manager().MaxCarry(), 1);
    // Reading the default of 1 does not write it.
    EXPECT_EQ(Saved(GameManager::MAX_CARRY), "absent");
    Manager().SetMaxCarry(5);
    EXPECT_EQ(Saved(GameManager::MAX_CARRY), "5");
    // Written past the manager: a cached value would still give 5.
    Store().SetValue(GameManager::MAX_CARRY, 9);
    EXPECT_EQ(Manager().MaxCarry(), 9);
}

TEST_F(GameManagerTest, TheBattleIsOverOnceEveryRegisteredZoneIsClear) {
    // Bare nodes, because FakeZone is not among the registered types and has to be added in code.
    extraNodes = {{{"name", "ZoneA"}}, {{"name", "ZoneB"}}};
    Start();
    FakeZone& a = Scene().FindRoot("ZoneA")->AddComponent<FakeZone>();
    FakeZone& b = Scene().FindRoot("ZoneB")->AddComponent<FakeZone>();
    int battlesOver = 0;
    const auto handle = GameplayEvents::BattleOverAction.Subscribe([&] { ++battlesOver; });
    GameManager& manager = Manager();

    manager.RegisterSpawnZone(a);
    manager.RegisterSpawnZone(a);
    manager.RegisterSpawnZone(b);
    EXPECT_EQ(manager.SpawnZones().size(), 2u);
    // Registering twice must leave one listener, or a single clear would be handled twice.
    EXPECT_EQ(a.cleared.Count(), 1u);
    manager.RemoveSpawnZone(b);
    manager.RemoveSpawnZone(b);  // no longer registered: nothing happens
    EXPECT_EQ(b.cleared.Count(), 0u);
    manager.RegisterSpawnZone(b);

    // The flag is set before the event is raised, since the manager asks the zones for their state
    // when it hears it.
    a.clear = true;
    a.cleared.Raise();
    EXPECT_EQ(battlesOver, 0);
    EXPECT_TRUE(_log.Contains("<color=red> cant send </color>2/1"));
    b.clear = true;
    b.cleared.Raise();
    EXPECT_EQ(battlesOver, 1);
    EXPECT_TRUE(_log.Contains("<color=red> Sending battleOveraction </color>"));

    manager.RemoveSpawnZone(a);
    manager.RemoveSpawnZone(b);
    manager.BattleStateListener();  // no zone left counts as all clear
    EXPECT_EQ(battlesOver, 2);
    GameplayEvents::BattleOverAction.Unsubscribe(handle);
}

TEST_F(GameManagerTest, ADestroyedManagerLeavesTheZonesItListenedTo) {
    extraNodes = {{{"name", "Zone"}}};
    Start();
    FakeZone& zone = Scene().FindRoot("Zone")->AddComponent<FakeZone>();
    Manager().RegisterSpawnZone(zone);
    Scene().GetWorld().Destroy(Manager().GetNode());
    // Lets the destruction take effect before the listeners are counted; the zone is on its own
    // node and survives.
    Step();
    EXPECT_EQ(zone.cleared.Count(), 0u);
}

TEST_F(GameManagerTest, HapticRequestsReachTheDeviceAndItsFailuresAreOnlyLogged) {
    Start();
    GameplayEvents::SendHapticFeedBack(HapticImpactType::Medium);
    haptics.fails = true;
    GameplayEvents::SendHapticFeedBack(HapticImpactType::Heavy);
    // Heavy is listed too, because the fake device records an impact before it throws.
    EXPECT_EQ(haptics.played,
              (std::vector<HapticImpactType>{HapticImpactType::Medium, HapticImpactType::Heavy}));
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "<color=red> ERROR </color>vibrator gone"));

    Manager().GetNode().SetActive(false);  // an inactive manager no longer listens
    GameplayEvents::SendHapticFeedBack(HapticImpactType::Light);
    EXPECT_EQ(haptics.played.size(), 2u);
}

TEST_F(GameManagerTest, StartAimsTheLoopAtSixtyFrames) {
    Start();
    EXPECT_EQ(engine::Time::TargetFrameRate(), GameManager::kTargetFrameRate);
}

}  // namespace
}  // namespace economy_test
