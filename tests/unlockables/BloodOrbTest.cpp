#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/InputService.h"
#include "unlockables/BaseBuildingsFixture.h"

namespace base_buildings_test {
namespace {

using Ostravine::Lite::Utils::SaveMode;

class BloodOrbTest : public BaseBuildingsFixture {};

TEST_F(BloodOrbTest, EachDropAddsMoneyAndOneItemUntilTheOrbIsFull) {
    pileNode = OrbNode(10, -1);
    Start();
    EXPECT_EQ(OrbText(), "0/10");
    Drops(9);
    EXPECT_EQ(OrbStack().Count(), 9);
    EXPECT_EQ(Manager().Money(), 9);
    EXPECT_FALSE(Orb().IsGridFull());
    Drops(1);  // the last room
    EXPECT_EQ(OrbStack().Count(), 10);
    EXPECT_EQ(Manager().Money(), 10);
    EXPECT_TRUE(Orb().IsGridFull());
    Drops(1);  // full: neither money nor an item
    EXPECT_EQ(OrbStack().Count(), 10);
    EXPECT_EQ(Manager().Money(), 10);
    EXPECT_EQ(OrbText(), "10/10");
    EXPECT_EQ(Stored(BloodOrb::Total_BLOOD_ORB), "10");
    EXPECT_EQ(Orb().CurrentCapacity(), 10);

    ASSERT_TRUE(Manager().RemoveMoney(3));  // paying spends the orb's items first
    EXPECT_EQ(OrbStack().Count(), 7);
    EXPECT_EQ(OrbText(), "7/10");
    EXPECT_EQ(Stored(BloodOrb::Total_BLOOD_ORB), "7");
    EXPECT_FALSE(Orb().IsGridFull());
}

// The pile used to come back twice, once with money through the orb and once more without it through
// the game manager, so it doubled at every start.
TEST_F(BloodOrbTest, ARestartRestoresThePileOnceWithItsMoney) {
    Start();
    Drops(6);
    ASSERT_EQ(Manager().Money(), 6);
    Start();
    EXPECT_EQ(OrbStack().Count(), 6);
    EXPECT_EQ(Manager().Money(), 6);
    EXPECT_EQ(OrbText(), "6/20");
    Start();
    EXPECT_EQ(OrbStack().Count(), 6) << "still the same pile after a second restart";
    EXPECT_EQ(Manager().Money(), 6);
    EXPECT_EQ(Saved(GameManager::BLOOD_ORB_STORAGE), "6");
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "bloodOrbCapacity"));
}

TEST_F(BloodOrbTest, ABrokenSavedCountIsNamedClampedAndWrittenBack) {
    struct Case {
        std::string name, stored;
        int restored;
        bool warned;
    };
    const std::vector<Case> cases = {
        {"in range", "7", 7, false},
        {"negative", "-5", 0, true},
        {"above the room", "2000000000", 20, true},
        {"beyond any int", "99999999999999", 20, true},
        {"a fraction", "2.5", 0, true},
        {"a word", "\"many\"", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WipeSave();
        log.Clear();
        Start();
        Store().SetValueText(BloodOrb::Total_BLOOD_ORB, c.stored, SaveMode::Force);
        Start();
        EXPECT_EQ(OrbStack().Count(), c.restored);
        EXPECT_EQ(Manager().Money(), c.restored);
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "\"bloodOrbCapacity\""), c.warned);
        EXPECT_EQ(Stored(BloodOrb::Total_BLOOD_ORB), std::to_string(c.restored));
    }
}

TEST_F(BloodOrbTest, TheTriggerIsOnExactlyWhileThereIsMoney) {
    Start();
    EXPECT_FALSE(OrbTrigger().IsEnabled()) << "no money at the start of a fresh game";
    Drops(1);
    EXPECT_TRUE(OrbTrigger().IsEnabled());
    ASSERT_TRUE(Manager().SinkMoney(1));
    EXPECT_FALSE(OrbTrigger().IsEnabled());
    Manager().AddMoney(2);
    EXPECT_TRUE(OrbTrigger().IsEnabled());
}

// An orb switched off and on again used to hear money no more, so its trigger kept whatever state it
// had when it went away.
TEST_F(BloodOrbTest, AnOrbActiveAgainHearsMoneyAgainAndAppliesTheBalanceAtOnce) {
    Start();
    engine::Node& orb = *Scene().FindRoot("BloodOrb");
    orb.SetActive(false);
    Manager().AddMoney(3);  // missed while away
    Drops(1);               // no drop is taken while away
    orb.SetActive(true);
    EXPECT_TRUE(OrbTrigger().IsEnabled()) << "the balance it missed is applied on activation";
    EXPECT_EQ(OrbStack().Count(), 0);
    ASSERT_TRUE(Manager().SinkMoney(3));
    EXPECT_FALSE(OrbTrigger().IsEnabled()) << "it hears money again";
    orb.SetActive(false);
    orb.SetActive(true);
    Drops(1);
    EXPECT_EQ(OrbStack().Count(), 1) << "one drop, one item: one subscription, not two";
    EXPECT_EQ(Manager().Money(), 1);
}

TEST_F(BloodOrbTest, AStackSmallerThanTheOrbIsNamedAndTheOrbTakesNoMoreThanItHolds) {
    pileNode = OrbNode(20, 4);
    Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "node 'BloodOrb'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "_transportableStorage holds at most 4"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "_maxCapacity 20"));
    Drops(6);
    EXPECT_EQ(OrbStack().Count(), 4);
    EXPECT_EQ(Manager().Money(), 4) << "no money for blood that has no place";
    EXPECT_TRUE(Orb().IsGridFull());
    EXPECT_EQ(OrbText(), "4/4");
}

// On a keyboard, releasing P drops one blood: once per frame, even when a frame runs several physics
// steps.
TEST_F(BloodOrbTest, ReleasingPDropsOneBloodPerFrame) {
    frameSeconds = 0.05f;
    Start();
    auto& input = Scene().GetWorld().Service<engine::InputService>();
    input.KeyUp(engine::KeyCode::P);
    Step();
    EXPECT_EQ(OrbStack().Count(), 1);
    EXPECT_EQ(Manager().Money(), 1);
    Step();
    EXPECT_EQ(OrbStack().Count(), 1);
}

TEST_F(BloodOrbTest, TheOperationsNothingCallsDoWhatTheySay) {
    Start();
    Orb().SpawnResource();
    EXPECT_EQ(OrbStack().Count(), 1);
    EXPECT_EQ(Manager().Money(), 0) << "an item without money";
    Manager().SetMoney(20);
    EXPECT_FALSE(Orb().IsCapacityFull());
    Manager().SetMoney(21);
    EXPECT_TRUE(Orb().IsCapacityFull());
}

// The orb's room from its stat is worked out but never applied: the edited room stays.
TEST_F(BloodOrbTest, TheRoomItsStatWouldGiveIsWorkedOutButTheEditedRoomStays) {
    Start();
    EXPECT_EQ(Orb().CalculateCapacity(), 20) << "no such stat: the edited room";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, BloodOrb::STAT_NOT_FOUND));

    stats =
        nlohmann::json::parse(R"([{"StatId": "blood_orb_upgrade", "BaseValue": 11.6, "UpgradeTiers": []}])");
    Start();
    EXPECT_EQ(Orb().CalculateCapacity(), 12);
    EXPECT_EQ(Orb().MaxCapacity(), 20);
}

}  // namespace
}  // namespace base_buildings_test
