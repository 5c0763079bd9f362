/*
 * Checks that an ability action hurts its receivers at once or second by second, using two
 * components that add up the damage they are dealt.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "progression/AbilityAction.h"

namespace {

class Hurtable : public engine::Component, public IDamageable {
public:
    void Damage(float damage) override { taken += damage; }
    float taken = 0.f;
};

// Two receivers of an ability of 5 at once or 2 a second, on quarter-second frames.
class AbilityActionTest : public ::testing::Test {
protected:
    AbilityActionTest() {
        AbilitySettings settings;
        settings.Damage = 5.f;
        settings.DamageOverTime = 2.f;
        action.SetSettings({"Abilities/Test", std::make_shared<AbilitySettings>(settings)});
        action.AddReceiver(first);
        action.AddReceiver(second);
    }
    engine::testing::TestWorld world{{}, 0.25f};
    AbilityAction& action = world.CreateNode("Ability").AddComponent<AbilityAction>();
    Hurtable& first = world.CreateNode("First").AddComponent<Hurtable>();
    Hurtable& second = world.CreateNode("Second").AddComponent<Hurtable>();
};

TEST_F(AbilityActionTest, HurtsEveryReceiverAtOnceOrOncePerSecondForTheSecondsAsked) {
    action.InstantDamage();
    EXPECT_EQ(first.taken, 5.f);
    EXPECT_EQ(second.taken, 5.f);
    action.DamageOverTime(2);
    // Four frames of 0.25 s make one second, so one hurt of 2 lands: 5 + 2 = 7.
    world.Step(4);
    EXPECT_EQ(first.taken, 7.f);
    // One receiver goes while the damage is still running. The other must get its second hurt, 7 +
    // 2 = 9, and nothing more, though these eight frames last two seconds and only one was left.
    world.GetWorld().Destroy(second.GetNode());
    world.Step(8);
    EXPECT_EQ(first.taken, 9.f) << "two seconds, two hurts, then no more";
}

}  // namespace
