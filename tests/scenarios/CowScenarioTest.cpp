/*
 * Steps the running game through a cow's whole cycle: drunk to the last drop, left as a skeleton,
 * grown back, and kept across a restart. Both tests first walk the vampire up to Bella and then
 * call DrinkUntilDrained, which moves time on frame by frame and compares the back, the money and
 * the save after each drink. The waits that follow are added up so that checks fall on both sides
 * of the regrowth, about thirty seconds after its count begins. Each step adds to a trace that the
 * failure messages print.
 */
#include <string>

#include <gtest/gtest.h>

#include "characters/Cow.h"
#include "characters/HealthSystem.h"
#include "core/GameplayEvents.h"
#include "engine/ui/Image.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

// The cows of the base, drunk by walking the vampire up to them.
class Cows : public GameScene {
protected:
    void SetUp() override {
        // Subscribed before the game is set up, so a whistle during the set-up would count too and
        // break the expected total of one.
        _whistling = GameplayEvents::WhistleAction.Subscribe([this] { ++whistles; });
        GameScene::SetUp();
    }
    void TearDown() override {
        // The handler holds this fixture's pointer, so it has to go before the fixture is
        // destroyed.
        GameplayEvents::WhistleAction.Unsubscribe(_whistling);
        GameScene::TearDown();
    }

    ::Cow& CowNamed(const std::string& name) { return Get<::Cow>("Game/Cows/" + name); }
    bool Shown(const std::string& path) { return Game().Find("Game/Cows/" + path)->IsActiveInTree(); }
    float BarShown(const std::string& name) {
        return Get<engine::Image>("Game/Cows/" + name + "/Bar/Front").fillAmount;
    }
    float RingShown(const std::string& name) {
        return Get<engine::SpriteRenderer>("Game/Cows/" + name + "/Skeleton/Ring/Fill")
            .GetMaterial()
            .GetFloat("_Arc2");
    }
    std::string CowLine(const std::string& name) {
        ::Cow& cow = CowNamed(name);
        // Numbers are cut, not rounded: to_string writes -1.258000 and five characters of it leave
        // -1.25.
        const glm::vec3 at = Feet();
        return "t " + std::to_string(_world->Clock().time).substr(0, 6) + "  at (" +
               std::to_string(at.x).substr(0, 5) + ", " + std::to_string(at.z).substr(0, 5) + ")  money " +
               std::to_string(Manager().Money()) + "  back " + std::to_string(Back().Count()) + "  " + name +
               " blood " + std::to_string(cow.CurrentBlood()) + " hp " +
               std::to_string(Get<HealthSystem>("Game/Cows/" + name).CurrentHp()) + " state " +
               std::to_string(static_cast<int>(cow.CurrentState())) + "\n";
    }
    // Stands where it is until `name` is drained, checking every frame that each drink puts one item
    // on the back, counts it in money and saves the cow's counter.
    void DrinkUntilDrained(const std::string& name, std::string& trace) {
        // Drinks are counted from what the back already held, so the helper also works with a back
        // that isn't empty.
        const int before = Back().Count();
        int drinks = 0;
        // The frame limit turns a cow that is never drained into the failed assertion below
        // instead of an endless loop.
        for (int frame = 0; frame < 1000 && CowNamed(name).IsAlive(); ++frame) {
            Step();
            ASSERT_EQ(Manager().Money(), Back().Count()) << "money is the blood on the back\n" << trace;
            if (Back().Count() - before != drinks) {
                trace += CowLine(name);
                // Two items landing in one frame fail here: with drinks at 0 the difference would
                // be 2, not 1.
                ASSERT_EQ(Back().Count() - before, drinks + 1) << "one blood per drink\n" << trace;
                ++drinks;
                // The drink that empties the cow skips these two checks, so with three drinks the
                // saved counter is compared at 1 and 2 only.
                if (CowNamed(name).IsAlive()) {
                    ASSERT_EQ(Saved("cow_id" + name), std::to_string(drinks)) << trace;
                    EXPECT_LT(BarShown(name), 1.f) << "the bar falls\n" << trace;
                }
            }
        }
        trace += CowLine(name);
        ASSERT_FALSE(CowNamed(name).IsAlive()) << "never drained\n" << trace;
        EXPECT_EQ(drinks, 3) << trace;
    }

    int whistles = 0;
    engine::EventHandle _whistling;
};

TEST_F(Cows, DrainingACowFeedsTheBackDrinkByDrinkLeavesASkeletonAndItGrowsBack) {
    std::string trace = CowLine("Bella");
    EXPECT_TRUE(Shown("Bella/Body"));
    EXPECT_FALSE(Shown("Bella/Skeleton"));
    EXPECT_FALSE(Shown("Bella/PickUpZone"));
    EXPECT_FLOAT_EQ(BarShown("Bella"), 1.f);

    Walk(150, 0, 1.6);  // east, up to the cow in the middle
    trace += CowLine("Bella");
    ASSERT_NO_FATAL_FAILURE(DrinkUntilDrained("Bella", trace));
    EXPECT_EQ(whistles, 1) << "one whistle for the whole cow\n" << trace;
    EXPECT_TRUE(Shown("Bella/Skeleton")) << trace;
    EXPECT_FALSE(Shown("Bella/Body")) << trace;
    EXPECT_FALSE(Shown("Bella/Bar")) << trace;
    EXPECT_TRUE(Shown("Bella/PickUpZone")) << "the drained cow opens its pick-up zone\n" << trace;
    EXPECT_EQ(Saved("cow_Bella"), "1") << trace;
    EXPECT_EQ(Back().Count(), 3) << trace;
    EXPECT_EQ(Manager().Money(), 3) << trace;

    Seconds(15.);
    trace += CowLine("Bella");
    // Halfway through a thirty-second wait is 180, or 12 for each second, so the tolerance of 5
    // forgives about 0.4 s.
    EXPECT_NEAR(RingShown("Bella"), 180.f, 5.f) << "the ring over the skeleton fills until it grows back\n"
                                                << trace;
    // 15 + 14.5 puts this at 29.5 s, just before the regrowth, and the 0.6 s below at 30.1 s, just
    // after it.
    Seconds(14.5);
    trace += CowLine("Bella");
    EXPECT_EQ(CowNamed("Bella").CurrentState(), ::Cow::CowState::DEAD) << trace;
    // Without this check the later search could be satisfied by a message logged too early.
    EXPECT_FALSE(_quiet.capture.Contains("RESetting cow")) << trace;
    Seconds(0.6);
    trace += CowLine("Bella");
    EXPECT_TRUE(_quiet.capture.Contains("<color=cyan> RESetting cow </color>")) << trace;
    EXPECT_EQ(CowNamed("Bella").CurrentState(), ::Cow::CowState::IDLE) << trace;
    EXPECT_EQ(Saved("cow_Bella"), "0") << trace;
    EXPECT_TRUE(Shown("Bella/Body")) << trace;
    EXPECT_TRUE(Shown("Bella/Bar")) << trace;
    EXPECT_FLOAT_EQ(BarShown("Bella"), 1.f) << "a full bar\n" << trace;
    EXPECT_EQ(Back().Count(), 3) << "a full cow next to the vampire, no room lost\n" << trace;
}

TEST_F(Cows, ARestartMidHarvestKeepsTheSkeletonTheCountersAndTheBack) {
    std::string trace;
    Walk(150, 0, 1.6);
    ASSERT_NO_FATAL_FAILURE(DrinkUntilDrained("Bella", trace));
    Walk(0, -150, 0.7);  // south, to the next cow
    // Stops at the first drink, so the restart meets a cow that is partly drunk and still alive.
    for (int frame = 0; frame < 400 && CowNamed("Daisy").CurrentBlood() == 0; ++frame) {
        Step();
    }
    trace += CowLine("Daisy");
    ASSERT_EQ(CowNamed("Daisy").CurrentBlood(), 1) << trace;
    ASSERT_EQ(Back().Count(), 4) << trace;
    ASSERT_TRUE(CowNamed("Daisy").IsAlive()) << trace;

    // The helpers look objects up by path at each call, so no reference from before the restart is
    // used after it.
    StartGame();
    trace += "-- restart --\n" + CowLine("Bella") + CowLine("Daisy");
    EXPECT_EQ(CowNamed("Bella").CurrentState(), ::Cow::CowState::DEAD) << trace;
    EXPECT_TRUE(Shown("Bella/Skeleton")) << trace;
    EXPECT_FALSE(Shown("Bella/Body")) << trace;
    EXPECT_TRUE(Shown("Bella/PickUpZone")) << trace;
    EXPECT_EQ(CowNamed("Daisy").CurrentState(), ::Cow::CowState::IDLE) << trace;
    EXPECT_EQ(CowNamed("Daisy").CurrentBlood(), 1) << trace;
    EXPECT_EQ(Get<HealthSystem>("Game/Cows/Daisy").CurrentHp(), 2) << "what was drunk stays drunk\n" << trace;
    // The bar has to be 0.66 itself: EXPECT_FLOAT_EQ accepts only a few rounding steps, so an
    // exact 2/3 would fail.
    EXPECT_FLOAT_EQ(BarShown("Daisy"), 0.66f) << trace;
    EXPECT_EQ(Back().Count(), 4) << trace;
    EXPECT_EQ(Manager().Money(), 4) << trace;
    EXPECT_EQ(ModelsOnTheBack(), 4) << trace;

    Walk(150, 0, 1.6);  // up to the skeleton
    Seconds(4.);
    trace += CowLine("Bella");
    EXPECT_EQ(Back().Count(), 4) << "a skeleton gives nothing to drink\n" << trace;
    EXPECT_EQ(CowNamed("Bella").CurrentBlood(), 3) << trace;
    EXPECT_EQ(CowNamed("Bella").CurrentState(), ::Cow::CowState::DEAD) << trace;

    // The 5.7 stands for the 1.6 s walk and 4 s stand above, with a little to spare, which puts
    // this check near 29 s after the restart. The next wait carries it past 30 s.
    Seconds(29. - 5.7);
    EXPECT_EQ(CowNamed("Bella").CurrentState(), ::Cow::CowState::DEAD)
        << "it grows back counted from the start\n"
        << trace;
    Seconds(1.5);
    trace += CowLine("Bella");
    EXPECT_EQ(CowNamed("Bella").CurrentState(), ::Cow::CowState::IDLE) << trace;
    EXPECT_TRUE(Shown("Bella/Body")) << trace;
}

}  // namespace
}  // namespace scenario_test
