/*
 * Checks how a health system reports changes and how its bar shows them. The fixture joins a
 * health system to a bar with two filled images and writes both events into one trace, so their
 * order can be compared as well as their content. A table of cases covers single calls; the later
 * tests cover saturation, rounding of the fill, and the delayed background, which depends on exact
 * frame times.
 */
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/HealthBar.h"
#include "characters/HealthSystem.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Image.h"

namespace {

using engine::Node;

// A health system with its bar, every event it raises written into a trace ("kill", "7/10").
// Frames of 1/16 s, so that sums of frame times are exact.
class Health : public ::testing::Test {
protected:
    // Sets up the images and hands the bar over before subscribing. Both listeners append to the
    // same trace, which is how a kill raised before the change becomes visible.
    Health() {
        front.imageType = engine::ImageType::Filled;
        background.imageType = engine::ImageType::Filled;
        bar.SetImages(front, background, barNode);
        health.SetHealthBar(bar);
        (void)health.OnHealthChange.Subscribe([this](int current, int max) {
            trace.push_back(std::to_string(current) + "/" + std::to_string(max));
        });
        (void)health.KillEvent.Subscribe([this] { trace.push_back("kill"); });
    }

    engine::testing::TestWorld world{{}, 1.f / 16.f};
    // Members are built in the order they are declared: the world must come first, and this node
    // before the bar component added to it.
    Node& barNode = world.CreateNode("Bar");
    engine::Image& front = world.CreateNode("Front").AddComponent<engine::Image>();
    engine::Image& background = world.CreateNode("Background").AddComponent<engine::Image>();
    HealthBar& bar = barNode.AddComponent<HealthBar>();
    HealthSystem& health = world.CreateNode("Character").AddComponent<HealthSystem>();
    std::vector<std::string> trace;
};

struct HealthCase {
    const char* name;
    std::function<void(HealthSystem&)> before;  // brings the system to the starting point, untraced
    std::function<void(HealthSystem&)> act;
    std::vector<std::string> trace;
    int current;
    float front;  // the bar's front fill afterwards
    bool barShown;
};

class HealthChanges : public Health, public ::testing::WithParamInterface<HealthCase> {};

// The trace is cleared between the two actions, so only what act raises is compared. The bar is
// checked afterwards in the same state.
TEST_P(HealthChanges, ReportEveryChangeAndTheKillFirst) {
    const HealthCase& c = GetParam();
    c.before(health);
    trace.clear();
    c.act(health);
    EXPECT_EQ(trace, c.trace);
    EXPECT_EQ(health.CurrentHp(), c.current);
    EXPECT_FLOAT_EQ(front.fillAmount, c.front);
    EXPECT_EQ(barNode.IsActiveSelf(), c.barShown);
}

// These build the starting point. At(1, 3) sets 3 and takes 2 away; At(0, 3) has therefore already
// raised a kill, which the cleared trace forgets.
const auto Full = [](int max) { return [max](HealthSystem& h) { h.SetHealth(max); }; };
const auto At = [](int current, int max) {
    return [current, max](HealthSystem& h) {
        h.SetHealth(max);
        h.TakeDamage(max - current);
    };
};

// Some rows pin down edges: damage of -4 on 10 gives 14 of 10 while the fill stays capped at 1, a
// hit at zero raises the kill again, and healing a full character raises nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, HealthChanges,
    ::testing::Values(
        HealthCase{
            "HitLowersIt", Full(10), [](HealthSystem& h) { h.TakeDamage(3); }, {"7/10"}, 7, 0.7f, true},
        HealthCase{"LastHitKillsBeforeTheChange",
                   At(1, 3),
                   [](HealthSystem& h) { h.TakeDamage(1); },
                   {"kill", "0/3"},
                   0,
                   0.f,
                   false},
        HealthCase{"OverkillStopsAtZero",
                   At(2, 3),
                   [](HealthSystem& h) { h.TakeDamage(9); },
                   {"kill", "0/3"},
                   0,
                   0.f,
                   false},
        HealthCase{"HitAtZeroKillsAgain",
                   At(0, 3),
                   [](HealthSystem& h) { h.TakeDamage(5); },
                   {"kill", "0/3"},
                   0,
                   0.f,
                   false},
        HealthCase{"NegativeDamageHealsPastTheMaximum",
                   Full(10),
                   [](HealthSystem& h) { h.TakeDamage(-4); },
                   {"14/10"},
                   14,
                   1.f,
                   true},
        HealthCase{
            "HealStopsAtTheMaximum", At(8, 10), [](HealthSystem& h) { h.Heal(5); }, {"10/10"}, 10, 1.f, true},
        HealthCase{
            "HealWhenFullSaysNothing", Full(10), [](HealthSystem& h) { h.Heal(5); }, {}, 10, 1.f, true},
        HealthCase{"ResetRefillsAndShowsTheBar",
                   At(0, 4),
                   [](HealthSystem& h) { h.ResetHealthBar(); },
                   {"4/4"},
                   4,
                   1.f,
                   true},
        HealthCase{"SetHealthSetsBoth",
                   At(1, 3),
                   [](HealthSystem& h) { h.SetMaxHealth(6); },
                   {"6/6"},
                   6,
                   1.f,
                   true}),
    [](const ::testing::TestParamInfo<HealthCase>& info) { return std::string(info.param.name); });

// Taking the smallest 32-bit value away from 10 would need 10 + 2147483648, which does not fit, so
// the result must stop at the largest value.
TEST_F(Health, SaturatesInsteadOfWrapping) {
    health.SetHealth(10);
    health.TakeDamage(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(health.CurrentHp(), std::numeric_limits<std::int32_t>::max());
}

struct FillCase {
    int current;
    int max;
    float fill;
};

TEST_F(Health, BarMovesInWholePercentAndIsEmptyWithoutAMaximum) {
    // The fill is cut down to whole percent, not rounded: 2 of 3 is 66.67 percent and shows as
    // 0.66. A maximum of 0 gives an empty bar even with 5 points left.
    const FillCase cases[] = {{1, 3, 0.33f}, {2, 3, 0.66f}, {7, 10, 0.7f}, {3, 3, 1.f},
                              {0, 0, 0.f},   {5, 0, 0.f},   {0, 7, 0.f}};
    for (const FillCase& c : cases) {
        // The colour is spoiled before each update, so finding white and full opacity afterwards
        // shows that the update itself set them.
        front.color = engine::Color(1.f, 0.f, 0.f, 0.5f);
        bar.UpdateHealthBar(c.current, c.max);
        EXPECT_FLOAT_EQ(front.fillAmount, c.fill) << c.current << " of " << c.max;
        EXPECT_EQ(front.color, engine::Color(1.f, 1.f, 1.f, 1.f));
    }
}

// At 1/16 s a frame, 0.3 s is 4.8 frames, so an update lands on the fifth. The first hit leaves 5
// of 10 and the second 2 of 10, and each reaches the background on its own frame.
TEST_F(Health, BackgroundFollowsEachUpdateAfterItsDelay) {
    world.Step();
    background.fillAmount = 1.f;
    health.SetHealth(10);
    health.TakeDamage(5);  // due at +0.3 s, the fifth frame
    world.Step();
    health.TakeDamage(3);  // due one frame later
    world.Step(3);
    EXPECT_FLOAT_EQ(background.fillAmount, 1.f);
    world.Step();
    EXPECT_FLOAT_EQ(background.fillAmount, 0.5f);
    world.Step();
    EXPECT_FLOAT_EQ(background.fillAmount, 0.2f);
}

// One second is well past the 0.3 s delay, so a background still at 1 means the updates were
// dropped and are not merely late.
TEST_F(Health, HiddenBarSchedulesNoBackgroundAndADestroyedBarIsSkipped) {
    world.Step();
    background.fillAmount = 1.f;
    health.SetHealth(2);
    health.TakeDamage(1);
    health.TakeDamage(1);  // the kill hides the bar: neither pending update lands
    world.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(background.fillAmount, 1.f);

    // With the bar gone the health system must still work: the reset refills to 2, the hit leaves
    // 1, and the change is reported as before.
    world.GetWorld().Destroy(barNode);
    world.Step();
    health.ResetHealthBar();
    health.TakeDamage(1);
    EXPECT_EQ(trace.back(), "1/2");
}

}  // namespace
