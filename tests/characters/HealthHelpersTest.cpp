/*
 * Checks the two components that change a character's health from outside: one raises the maximum
 * with a bought stat, the other heals on a broadcast. The stat tests describe the database and the
 * character as JSON, start the fixture's scene and then buy tiers through the stat manager; the
 * remaining tests build a bare world by hand.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "characters/CharactersTypes.h"
#include "characters/HealthReplenisher.h"
#include "characters/HealthStatHelper.h"
#include "characters/HealthSystem.h"
#include "core/EconomyFixture.h"
#include "core/GameplayEvents.h"

namespace economy_test {
namespace {

// A character's health of 10 whose maximum grows by "player_health": 2.5 at tier 1, 3.5 at tier 2.
class HealthStatHelperTest : public EconomyFixture {
protected:
    // The base fixture is set up first, and the stat database is filled in here because it has to
    // be ready before a test calls Start.
    void SetUp() override {
        EconomyFixture::SetUp();
        RegisterCharactersTypes();
        // Tier values add up: 2.5 after the first, 2.5 + 1.0 = 3.5 after the second.
        stats = nlohmann::json::parse(R"([{"StatId": "player_health", "BaseValue": 0.0,
            "UpgradeTiers": [{"cost": 1, "value": 2.5}, {"cost": 1, "value": 1.0}]}])");
    }
    // Only queues the node's description, so it must be called before Start. Health begins at 4 of
    // 10 so that a refill can be told from doing nothing.
    void AddCharacter(const std::string& statId) {
        extraNodes.push_back(
            {{"id", "hero"},
             {"name", "Hero"},
             {"components",
              {{{"type", "HealthSystem"}, {"_maxHp", 10}, {"_currentHp", 4}},
               {{"type", "HealthStatHelper"}, {"_id", statId}, {"_healthSystem", {{"ref", "hero"}}}}}}});
    }
    HealthSystem& Health() { return Find<HealthSystem>("Hero"); }
};

TEST_F(HealthStatHelperTest, EachTierRefillsToTheBonusOnAFixedBaseRoundedHalfToEven) {
    AddCharacter("player_health");
    Start();
    EXPECT_EQ(Health().MaxHp(), 10) << "no tier bought: the maximum as it was";
    EXPECT_EQ(Health().CurrentHp(), 10) << "and refilled";
    Manager().SetMoney(10);
    ASSERT_TRUE(Stats().UpgradeStat("player_health"));
    EXPECT_EQ(Health().MaxHp(), 12) << "10 + 2.5, a tie, goes to the even 12";
    Health().TakeDamage(5);
    ASSERT_TRUE(Stats().UpgradeStat("player_health"));
    // 10 + 3.5 = 13.5 is again a tie and goes to the even 14. Adding to the already raised 12
    // would give 15.5 and so 16.
    EXPECT_EQ(Health().MaxHp(), 14) << "10 + 3.5: the first bonus is not counted twice";
    EXPECT_EQ(Health().CurrentHp(), 14);
    EXPECT_EQ(Find<HealthStatHelper>("Hero").MaxHealth(), 14);
}

TEST_F(HealthStatHelperTest, AnIdTheDatabaseLacksKeepsTheMaximum) {
    AddCharacter("player_mana");
    Start();
    Manager().SetMoney(10);
    ASSERT_TRUE(Stats().UpgradeStat("player_health"));
    EXPECT_EQ(Health().MaxHp(), 10);
    EXPECT_EQ(Health().CurrentHp(), 10);
}

TEST(HealthStatHelperAlone, WithoutAStatManagerItLeavesHealthAlone) {
    engine::testing::TestWorld world;
    engine::Node& hero = world.CreateNode("Hero");
    HealthSystem& health = hero.AddComponent<HealthSystem>();
    health.SetHealth(10);
    health.TakeDamage(3);
    hero.AddComponent<HealthStatHelper>().SetHealthSystem(health, "player_health");
    world.Step(2);
    EXPECT_EQ(health.MaxHp(), 10);
    EXPECT_EQ(health.CurrentHp(), 7);
}

// Starts from 3 of 10 with heals of 2: two broadcasts give 7, one sent while inactive is lost, and
// three more go 9, 10, 10.
TEST(HealthReplenisherTest, HealsOnEveryBroadcastWhileActiveWithTheEffectWhereItStands) {
    engine::testing::TestWorld world;
    engine::Node& hero = world.CreateNode("Hero");
    hero.SetPosition({1.f, 2.f, 3.f});
    HealthSystem& health = hero.AddComponent<HealthSystem>();
    health.SetHealth(10);
    health.TakeDamage(7);
    hero.AddComponent<HealthReplenisher>().SetHealthSystem(health, 2);
    std::vector<glm::vec3> effects;
    const engine::EventHandle listening =
        GameplayEvents::VFXAction.Subscribe([&](VFXType type, glm::vec3 at) {
            if (type == VFXType::heal) {
                effects.push_back(at);
            }
        });
    world.Step();
    GameplayEvents::SendHealAction();
    GameplayEvents::SendHealAction();
    EXPECT_EQ(health.CurrentHp(), 7);
    hero.SetActive(false);
    GameplayEvents::SendHealAction();
    EXPECT_EQ(health.CurrentHp(), 7) << "not listening while inactive";
    hero.SetActive(true);
    for (int i = 0; i < 3; ++i) {
        GameplayEvents::SendHealAction();
    }
    EXPECT_EQ(health.CurrentHp(), 10) << "never past the maximum";
    // Two effects from before the pause and three after it; the last comes although health was
    // already full.
    EXPECT_EQ(effects.size(), 5u);
    EXPECT_EQ(effects.front(), glm::vec3(1.f, 2.f, 3.f));
    // The event outlives this test and the listener refers to the local vector, so it must be
    // removed before that vector is gone.
    GameplayEvents::VFXAction.Unsubscribe(listening);
}

}  // namespace
}  // namespace economy_test
