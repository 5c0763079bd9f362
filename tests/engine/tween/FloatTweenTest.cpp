/*
 * Runs float tweens in a test world and checks the values they deliver, when they complete and how
 * they can be killed. World steps drive the tweens, which report through an update callback and an
 * optional completion callback; the tests record both and compare them with hand-computed values.
 * The last tests cover handles with no world behind them.
 */
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace {

using engine::Ease;
using engine::Tween;
using engine::TweenHandle;
using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::FloatNear;
using ::testing::IsEmpty;

// Frames of 0.02 s on the virtual clock; a 0.1 s tween takes exactly five of them.
class FloatTween : public ::testing::Test {
protected:
    TweenHandle Record(float from, float to, float seconds, Ease ease = Ease::Linear) {
        return Tween::Float(
            from, to, seconds, ease, [this](float v) { values.push_back(v); }, [this] { ++completions; });
    }

    engine::testing::TestWorld world;
    std::vector<float> values;
    int completions = 0;
};

TEST_F(FloatTween, StepsOnTheVirtualClockAndLandsExactlyOnItsEndValue) {
    TweenHandle tween = Record(0.1f, 0.7f, 0.1f);
    EXPECT_TRUE(tween.IsActive());

    world.Step(4);
    EXPECT_THAT(values, ElementsAre(FloatEq(0.22f), FloatEq(0.34f), FloatEq(0.46f), FloatEq(0.58f)));
    EXPECT_EQ(completions, 0);

    world.Step(1);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values.back(), 0.7f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());

    world.Step(3);
    EXPECT_EQ(values.size(), 5u);
    EXPECT_EQ(completions, 1);
}

TEST_F(FloatTween, EasedValuesFollowTheCurve) {
    Record(0.f, 10.f, 0.1f, Ease::OutQuad);
    world.Step(5);
    // 10 * (1 - (1 - t)^2) at t = 0.2, 0.4, 0.6, 0.8, 1
    EXPECT_THAT(values, ElementsAre(FloatNear(3.6f, 1e-5f), FloatNear(6.4f, 1e-5f), FloatNear(8.4f, 1e-5f),
                                    FloatNear(9.6f, 1e-5f), FloatEq(10.f)));
}

// Frame 1 uses up 0.02 s of the delay and frame 2 the other 0.01 s. The 0.01 s left of frame 2
// goes to the tween, giving 0.1, and frame 3 brings it to 0.3.
TEST_F(FloatTween, ADelayEndingInsideAFrameStartsTheTweenWithTheRestOfThatFrame) {
    Record(0.f, 1.f, 0.1f).SetDelay(0.03f);
    world.Step(1);
    EXPECT_THAT(values, IsEmpty());
    world.Step(2);
    EXPECT_THAT(values, ElementsAre(FloatNear(0.1f, 1e-5f), FloatNear(0.3f, 1e-5f)));
}

TEST_F(FloatTween, ZeroOrNegativeDurationCompletesInItsFirstStep) {
    Record(2.f, 5.f, 0.f);
    Record(2.f, 6.f, -1.f);
    world.Step(1);
    EXPECT_THAT(values, ElementsAre(5.f, 6.f));
    EXPECT_EQ(completions, 2);
}

// The first tween lasts one frame, so its completion starts the second during step 1. Had that one
// been advanced in the same step, second would already hold 0.5.
TEST_F(FloatTween, ATweenStartedInsideACallbackStartsInTheNextStep) {
    std::vector<float> second;
    Tween::Float(0.f, 1.f, 0.02f, Ease::Linear, nullptr,
                 [&] { Tween::Float(0.f, 1.f, 0.04f, Ease::Linear, [&](float v) { second.push_back(v); }); });
    world.Step(1);
    EXPECT_THAT(second, IsEmpty());
    world.Step(2);
    EXPECT_THAT(second, ElementsAre(FloatNear(0.5f, 1e-5f), 1.f));
}

TEST_F(FloatTween, KillStopsItAndKillWithCompleteLandsOnTheEndFirst) {
    struct Case {
        bool complete;
        std::vector<float> expected;
        int completions;
    };
    for (const Case& c : {Case{false, {0.2f, 0.4f}, 0}, Case{true, {0.2f, 0.4f, 1.f}, 1}}) {
        SCOPED_TRACE(c.complete ? "complete" : "plain");
        values.clear();
        completions = 0;
        TweenHandle tween = Record(0.f, 1.f, 0.1f);
        world.Step(2);
        tween.Kill(c.complete);
        EXPECT_FALSE(tween.IsActive());
        world.Step(5);
        // In the plain case this also shows that a tween killed without completing cannot be
        // completed later: no 1.0 is added and completions stays 0.
        tween.Kill(true);  // a second kill of a finished tween does nothing
        EXPECT_THAT(values, ::testing::Pointwise(FloatNear(1e-5f), c.expected));
        EXPECT_EQ(completions, c.completions);
    }
}

TEST_F(FloatTween, ATweenCanKillItselfFromItsOwnCallbacks) {
    struct Case {
        const char* name;
        bool inUpdate;  // else in its completion action
        bool complete;
        std::size_t updates;
        int completions;
    };
    const Case cases[] = {
        {"update, plain", true, false, 2, 0},
        {"update, complete", true, true, 3, 1},  // the end value comes from inside the second update
        {"completion", false, true, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t updates = 0;
        int done = 0;
        // The callbacks capture the handle by reference and first run in a step, after the
        // assignment below has filled it.
        TweenHandle self;
        self = Tween::Float(
            0.f, 1.f, 0.1f, Ease::Linear,
            [&](float) {
                // Killing with completion calls this same lambda again with the end value, before
                // Kill returns. By then updates is 3, so the test for exactly 2 keeps it from
                // killing again.
                if (++updates == 2 && c.inUpdate) {
                    self.Kill(c.complete);
                }
            },
            [&] {
                ++done;
                if (!c.inUpdate) {
                    self.Kill(c.complete);
                }
            });
        world.Step(8);
        EXPECT_EQ(updates, c.updates);
        EXPECT_EQ(done, c.completions);
        EXPECT_FALSE(self.IsActive());
    }
}

TEST_F(FloatTween, KillAllFromACallbackStopsTheOthersInTheSameStep) {
    // This tween is created first and gets its turn first, so the recorded one is killed in step 1
    // before it delivers a value.
    Tween::Float(0.f, 1.f, 0.1f, Ease::Linear, [](float) { Tween::KillAll(); });
    TweenHandle later = Record(0.f, 1.f, 0.1f);
    world.Step(3);
    EXPECT_THAT(values, IsEmpty());
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(world.GetWorld().Service<engine::Tweens>().ActiveCount(), 0u);
}

TEST_F(FloatTween, ScaledTweensFollowTheTimeScaleAndUnscaledOnesIgnoreIt) {
    std::vector<float> unscaled;
    Record(0.f, 1.f, 0.1f);
    Tween::Float(0.f, 1.f, 0.1f, Ease::Linear, [&](float v) { unscaled.push_back(v); }).SetUnscaled();

    engine::Time::SetTimeScale(0.5f);
    world.Step(2);
    // At scale 0.5 a frame advances the scaled tween by 0.01 s, giving 0.1 and 0.2. At scale 0 it
    // is still updated but repeats 0.2, while the unscaled one moves on to 0.6.
    engine::Time::SetTimeScale(0.f);
    world.Step(1);
    EXPECT_THAT(values, ElementsAre(FloatNear(0.1f, 1e-5f), FloatNear(0.2f, 1e-5f), FloatNear(0.2f, 1e-5f)));
    EXPECT_THAT(unscaled,
                ElementsAre(FloatNear(0.2f, 1e-5f), FloatNear(0.4f, 1e-5f), FloatNear(0.6f, 1e-5f)));
}

TEST_F(FloatTween, AThrowingCallbackIsReportedAndOnlyItsTweenDies) {
    engine::LogCapture log;
    TweenHandle broken =
        Tween::Float(0.f, 1.f, 0.1f, Ease::Linear, [](float) { throw std::runtime_error("boom"); });
    Record(0.f, 1.f, 0.1f);
    world.Step(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
    EXPECT_FALSE(broken.IsActive());
    EXPECT_EQ(values.size(), 2u);
}

TEST(TweenWithoutWorld, IsRefusedWithAMessageAndAnEmptyHandle) {
    engine::LogCapture log;
    TweenHandle tween = Tween::Float(0.f, 1.f, 1.f, Ease::Linear, [](float) {});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Tween::Float needs a running world"));
    EXPECT_FALSE(tween.IsActive());
    // An empty handle must still take chained calls, so callers need not check whether the tween
    // was accepted.
    tween.SetDelay(1.f).Kill(true);
}

TEST(TweenWithoutWorld, HandlesOutliveTheWorldTheirTweensRanIn) {
    int calls = 0;
    TweenHandle tween;
    {
        engine::testing::TestWorld world;
        tween = Tween::Float(
            0.f, 1.f, 1.f, Ease::Linear, [&](float) { ++calls; }, [&] { ++calls; });
        world.Step(1);
    }
    EXPECT_FALSE(tween.IsActive());
    tween.Kill(true);
    // The one call is the update from the single step. Neither the end of the world nor the later
    // kill with completion may run a callback.
    EXPECT_EQ(calls, 1);
}

}  // namespace
