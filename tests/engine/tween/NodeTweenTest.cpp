/*
 * Drives node tweens on a stepped clock and compares the node's scale or position, the handles and
 * the callbacks with values worked out by hand. A tween made through the factory functions
 * advances only while the world steps, so a test creates tweens, steps a number of frames and then
 * looks. Handles steer tweens from outside, and a sequence takes its steps over and runs them as
 * one. Many tests end by checking that the world's tween service counts nothing as active, which
 * catches a tween left behind.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/testing/TestWorld.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace {

using engine::Ease;
using engine::Node;
using engine::Tween;
using engine::TweenHandle;
using engine::TweenSequence;
using ::testing::ElementsAre;
using ::testing::FloatNear;

// Compares component by component with a strict bound of 1e-5, so one component that is off fails
// the whole match, and so does a NaN, because its comparison is false.
MATCHER_P(VecNear, expected, "") {
    return glm::all(glm::lessThan(glm::abs(arg - expected), glm::vec3(1e-5f)));
}

// Frames of 0.02 s on the virtual clock.
class NodeTween : public ::testing::Test {
protected:
    // The node's uniform scale after each of `frames` frames.
    std::vector<float> ScalesOver(int frames) {
        // Sampling moves the world on: a second call continues where the first one stopped. Only x
        // is read, so the result stands for the whole scale only while the scale is uniform.
        std::vector<float> scales;
        for (int i = 0; i < frames; ++i) {
            world.Step(1);
            scales.push_back(crate.LocalScale().x);
        }
        return scales;
    }

    std::size_t Running() { return world.GetWorld().Service<engine::Tweens>().ActiveCount(); }

    engine::testing::TestWorld world;
    // Bound from the world above it, so it must stay declared after it: members are initialised in
    // declaration order. Each test gets a fresh pair.
    Node& crate = world.CreateNode("Crate");
};

TEST_F(NodeTween, ScaleToAndMoveToRunFromTheNodesValuesToTheTargetsExactly) {
    crate.SetLocalPosition({1.f, 0.f, 1.f});
    Tween::ScaleTo(crate, glm::vec3(2.f, 3.f, 4.f), 0.1f);
    Tween::MoveTo(crate, glm::vec3(11.f, 0.f, -4.f), 0.1f, Ease::OutQuad);

    // One frame is 0.02 / 0.1 = 0.2 of the way. The scale is linear by default, so y goes from 1
    // to 1 + 2 * 0.2 = 1.4.
    world.Step(1);
    EXPECT_THAT(crate.LocalScale(), VecNear(glm::vec3(1.2f, 1.4f, 1.6f)));
    EXPECT_THAT(crate.LocalPosition(),
                VecNear(glm::vec3(1.f + 3.6f, 0.f, 1.f - 1.8f)));  // OutQuad(0.2) = 0.36

    // Five frames make up the full 0.1 s. The comparisons are exact because a finished tween must
    // leave the target value itself, not the rounded result of an interpolation.
    world.Step(4);
    EXPECT_EQ(crate.LocalScale(), glm::vec3(2.f, 3.f, 4.f));
    EXPECT_EQ(crate.LocalPosition(), glm::vec3(11.f, 0.f, -4.f));
    EXPECT_EQ(Running(), 0u);
}

TEST_F(NodeTween, TheStartValueIsReadWhenTheTweenStartsNotWhenItIsMade) {
    Tween::ScaleTo(crate, 2.f, 0.1f).SetDelay(0.04f);
    world.Step(1);
    // Changed while the delay still runs. The delay ends with frame 2, which therefore still shows
    // 1.5, and frame 3 shows 1.5 + 0.5 * 0.2 = 1.6. A start value read at creation would give 1.2
    // there.
    crate.SetLocalScale(glm::vec3(1.5f));
    EXPECT_THAT(ScalesOver(2), ElementsAre(FloatNear(1.5f, 1e-5f), FloatNear(1.6f, 1e-5f)));
}

TEST_F(NodeTween, FlashBlinksToTheTargetAndBackToTheStartingScale) {
    // One flash is a full trip to the target and back. With one, the peak lies at half time, so
    // frame 1 (0.2) is 0.4 of the way up: 1 + 0.5 * 0.4 = 1.2. With two, the peaks lie at 0.25 and
    // 0.75, so frame 1 is already 0.8 of the way up, at 1.4.
    struct Case {
        int flashes;
        std::vector<float> scales;
    };
    // Five frames of the tween, then one more in which the scale stays where the flash left it.
    const Case cases[] = {
        {1, {1.2f, 1.4f, 1.4f, 1.2f, 1.f, 1.f}},
        {2, {1.4f, 1.2f, 1.2f, 1.4f, 1.f, 1.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flashes);
        // The previous case ends at 1, but setting it here keeps each case independent of how the
        // one before it went.
        crate.SetLocalScale(glm::vec3(1.f));
        Tween::ScaleTo(crate, 1.5f, 0.1f, Ease::Flash).SetFlashes(c.flashes);
        EXPECT_THAT(ScalesOver(6), ::testing::Pointwise(FloatNear(1e-5f), c.scales));
    }
}

// The delay takes up frame 1, then the first step gains 0.02 / 0.05 = 0.4 a frame. Time that a
// finished step does not use goes to the next one within the same frame; without that the later
// samples would lag behind the expected ones.
TEST_F(NodeTween, ASequenceRunsItsStepsInOrderCarryingTheTimeLeftOver) {
    std::vector<std::string> completed;
    TweenHandle up = Tween::ScaleTo(crate, 2.f, 0.05f).OnComplete([&] { completed.push_back("up"); });
    Tween::Sequence()
        .SetDelay(0.02f)
        .Append(up)
        .AppendInterval(0.02f)
        .Append(Tween::ScaleTo(crate, 1.f, 0.05f))
        .OnComplete([&] { completed.push_back("sequence"); });

    // Frame 4 ends the first step 0.01 s in; the pause takes 0.02 s and the second step starts 0.01 s
    // into frame 5, from the 2 the first step left.
    EXPECT_THAT(ScalesOver(8),
                ::testing::Pointwise(FloatNear(1e-5f),
                                     std::vector<float>{1.f, 1.4f, 1.8f, 2.f, 1.8f, 1.4f, 1.f, 1.f}));
    // The step's own callback still fires inside the sequence, and before that of the sequence.
    EXPECT_THAT(completed, ElementsAre("up", "sequence"));
    EXPECT_FALSE(up.IsActive());
    EXPECT_EQ(Running(), 0u);
}

TEST_F(NodeTween, KillingASequenceOrAnyOfItsStepsStopsItWhole) {
    // Killing through a step must act like killing the sequence itself. With complete set, the
    // steps jump to their ends in order, so the last target, 3, remains and the callbacks run as
    // a, b, sequence. Without it the scale stays at 1.2, where frame 1 left it, and no callback
    // runs.
    struct Case {
        const char* name;
        bool throughStep;
        bool complete;
        float scale;
        std::vector<std::string> completed;
    };
    const Case cases[] = {
        {"sequence", false, false, 1.2f, {}},
        {"step", true, false, 1.2f, {}},
        {"sequence, complete", false, true, 3.f, {"a", "b", "sequence"}},
        {"step, complete", true, true, 3.f, {"a", "b", "sequence"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crate.SetLocalScale(glm::vec3(1.f));
        std::vector<std::string> completed;
        TweenHandle a = Tween::ScaleTo(crate, 2.f, 0.1f).OnComplete([&] { completed.push_back("a"); });
        TweenHandle b = Tween::ScaleTo(crate, 3.f, 0.1f).OnComplete([&] { completed.push_back("b"); });
        TweenSequence sequence =
            Tween::Sequence().Append(a).Append(b).OnComplete([&] { completed.push_back("sequence"); });
        // Only the first step has begun by now, so the kill through b goes through a step that is
        // still waiting its turn.
        world.Step(1);

        (c.throughStep ? static_cast<TweenHandle&>(b) : sequence).Kill(c.complete);
        // The two steps need 0.2 s together and this runs 0.24 s, so a survivor would have time to
        // change the scale or report its completion.
        world.Step(12);
        EXPECT_FLOAT_EQ(crate.LocalScale().x, c.scale);
        EXPECT_EQ(completed, c.completed);
        EXPECT_FALSE(a.IsActive() || b.IsActive() || sequence.IsActive());
    }
}

TEST_F(NodeTween, ASequenceRefusesTweensThatRanOnTheirOwnOrThatWouldLoop) {
    engine::LogCapture log;
    TweenHandle early = Tween::ScaleTo(crate, 2.f, 0.1f);
    // This single frame is what makes the tween unfit for a sequence: it has started on its own.
    world.Step(1);
    bool sequenceDone = false;
    TweenSequence sequence = Tween::Sequence().Append(early).OnComplete([&] { sequenceDone = true; });
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has already run on its own"));
    sequence.Append(sequence);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cannot contain itself"));

    // Together with the frame above this makes 0.1 s, the full length of the refused tween.
    world.Step(4);
    EXPECT_EQ(crate.LocalScale().x, 2.f);  // the refused tween ran on as before
    EXPECT_TRUE(sequenceDone);             // and the empty sequence ended at once
}

TEST_F(NodeTween, KillTweensOfReachesChildrenOnlyWhenAsked) {
    Node& lid = crate.CreateChild("Lid");
    Node& hinge = lid.CreateChild("Hinge");
    Node& other = world.CreateNode("Other");
    TweenHandle own = Tween::ScaleTo(crate, 2.f, 0.1f);
    // A plain float tween has no node of its own; For ties it to the lid, so that killing by node
    // finds it.
    TweenHandle onLid = Tween::Float(0.f, 1.f, 0.1f, Ease::Linear, [](float) {}).For(lid);
    TweenHandle onHinge = Tween::MoveTo(hinge, glm::vec3(1.f), 0.1f);
    // The step is on the hinge, and the kill by node must end the sequence around it as well.
    TweenSequence hingeSteps = Tween::Sequence().Append(Tween::ScaleTo(hinge, 3.f, 0.1f));
    TweenHandle elsewhere = Tween::ScaleTo(other, 4.f, 0.1f);
    world.Step(1);

    EXPECT_EQ(Tween::KillTweensOf(crate), 1);
    EXPECT_FALSE(own.IsActive());
    EXPECT_TRUE(onLid.IsActive() && onHinge.IsActive() && hingeSteps.IsActive());

    // Counts the tween on the lid, the move on the hinge and the hinge's sequence. The sequence
    // and its step count as one, not two.
    EXPECT_EQ(Tween::KillTweensOf(crate, true), 3);
    EXPECT_FALSE(onLid.IsActive() || onHinge.IsActive() || hingeSteps.IsActive());
    EXPECT_TRUE(elsewhere.IsActive());

    // The last argument completes the tween instead of just stopping it, so the scale jumps to 4
    // after a single frame.
    EXPECT_EQ(Tween::KillTweensOf(other, false, true), 1);
    EXPECT_EQ(other.LocalScale().x, 4.f);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(NodeTween, TweensDieWithTheirTargetAndNeverTouchItAgain) {
    Node& lid = crate.CreateChild("Lid");
    Node* freed = &lid;  // read by the callbacks below only while the tween lives
    int updates = 0;
    int completions = 0;
    TweenHandle bound = Tween::Float(
                            0.f, 1.f, 0.1f, Ease::Linear,
                            [&, freed](float v) {
                                ++updates;
                                freed->SetLocalScale(glm::vec3(v));
                            },
                            [&, freed] {
                                ++completions;
                                freed->SetLocalScale(glm::vec3(9.f));
                            })
                            .For(lid);
    TweenHandle scale = Tween::ScaleTo(lid, 2.f, 0.1f);
    // The first step ends within the first frame, so the sequence is in the step that moves the
    // lid when the nodes go.
    TweenSequence steps = Tween::Sequence()
                              .Append(Tween::ScaleTo(crate, 2.f, 0.02f))
                              .Append(Tween::MoveTo(lid, glm::vec3(5.f), 0.1f))
                              .OnComplete([&] { ++completions; });
    world.Step(1);
    world.GetWorld().Destroy(crate);  // takes the lid along at the end of the frame
    world.Step(1);
    EXPECT_EQ(updates, 2);  // the frame of the destruction still ran its tweens

    EXPECT_FALSE(bound.IsActive() || scale.IsActive() || steps.IsActive());
    EXPECT_EQ(Running(), 0u);
    // Completing through a handle whose tween has died must do nothing: the callback would write
    // to the freed lid. The ten frames that follow outlast all the durations here.
    bound.Kill(true);
    steps.Kill(true);
    world.Step(10);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completions, 0);
}

TEST_F(NodeTween, KillingTweensOfANodeBeingDestroyedByATweenIsSafe) {
    Node& lid = crate.CreateChild("Lid");
    // Runs when the scale ends in frame 2, with the move only 0.04 s into its 0.1 s. Destruction
    // waits for the end of the frame, so the lid is still a child of the crate when the kill walks
    // down to it and completes the move.
    Tween::ScaleTo(lid, 2.f, 0.04f).OnComplete([&] {
        world.GetWorld().Destroy(lid);
        Tween::KillTweensOf(crate, true, true);
    });
    TweenHandle move = Tween::MoveTo(lid, glm::vec3(3.f), 0.1f);
    world.Step(5);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(Running(), 0u);
}

// A tween's storage is handed to the next tween once it is over; handles kept from before must not
// reach the tween that uses it now.
TEST_F(NodeTween, AHandleKeptPastItsTweensEndNeverReachesTheTweenThatReusesItsStorage) {
    Node& shelf = world.CreateNode("Shelf");
    // These tweens last one frame and two are stepped, so all three handles are over before the
    // new tweens are made. The assertion checks this, since the rest means nothing otherwise.
    TweenHandle old = Tween::ScaleTo(crate, 2.f, 0.02f);
    TweenHandle oldStep = Tween::ScaleTo(shelf, 2.f, 0.02f);
    TweenSequence oldSequence = Tween::Sequence();
    oldSequence.Append(oldStep);
    world.Step(2);
    ASSERT_FALSE(old.IsActive() || oldStep.IsActive() || oldSequence.IsActive());

    // Made in the same order as the old ones, a scale, a step and a sequence, so that each can
    // take over storage just given up.
    const TweenHandle fresh = Tween::ScaleTo(crate, 5.f, 0.1f);
    const TweenHandle freshStep = Tween::MoveTo(shelf, glm::vec3(1.f, 0.f, 0.f), 0.1f);
    TweenSequence freshSequence = Tween::Sequence();
    freshSequence.Append(freshStep);
    EXPECT_FALSE(old.IsActive() || oldStep.IsActive() || oldSequence.IsActive());
    old.Kill();
    oldStep.Kill();
    oldSequence.Kill();
    // If this reached the new tween, it would still be waiting after the five frames below and the
    // crate would not be at 5.
    old.SetDelay(1.f);

    EXPECT_TRUE(fresh.IsActive() && freshStep.IsActive() && freshSequence.IsActive());
    world.Step(5);
    EXPECT_EQ(crate.LocalScale(), glm::vec3(5.f));
    EXPECT_EQ(shelf.LocalPosition(), glm::vec3(1.f, 0.f, 0.f));
    EXPECT_EQ(Running(), 0u);
}

}  // namespace
