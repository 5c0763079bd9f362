/*
 * Drives an animator through the fixture's character controller and checks what it reports:
 * current and next states, clips, layers, weights and parameters. Requests and parameters are set
 * between updates and take effect in the next `test.Step`, so the playback tests set, step and
 * then read. Expected times are counts of 0.02 s frames divided by the state's length, which ties
 * the numbers here to the lengths and thresholds in that controller. A table-driven suite covers
 * the transitions, and the last tests cover disabling, destroying and having no controller.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AnimatorFixture.h"
#include "engine/animation/AnimationSystem.h"

namespace animation_test {
namespace {

// Reads before any update, so the default states must be in place once the controller is set. A
// name matches alone or with its layer in front, and case counts.
TEST_F(AnimatorTest, StartsInTheDefaultStatesAndHashesNamesAsWritten) {
    engine::Animator& animator = MakeAnimator();
    const engine::AnimatorStateInfo idle = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(idle.shortNameHash, Hash("IDLE"));
    EXPECT_EQ(idle.fullPathHash, Hash("Base Layer.IDLE"));
    EXPECT_TRUE(idle.IsName("IDLE"));
    EXPECT_TRUE(idle.IsName("Base Layer.IDLE"));
    EXPECT_FALSE(idle.IsName("idle"));
    EXPECT_EQ(idle.length, 1.f);
    EXPECT_TRUE(idle.loop);
    // Mask names no defaultState, so it starts in its first and only state.
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(1).IsName("CHARGE"));

    EXPECT_TRUE(animator.HasState(0, Hash("Wizard Idle")));
    EXPECT_FALSE(animator.HasState(0, Hash("wizard idle")));
    EXPECT_FALSE(animator.HasState(0, Hash("CHARGE"))) << "a state of another layer";
    EXPECT_TRUE(animator.HasState(1, Hash("CHARGE")));
    EXPECT_FALSE(animator.HasState(2, Hash("CHARGE"))) << "a layer it lacks";
    EXPECT_NE(Hash("bruteattack2"), Hash("bruteattack3"));
}

// Normalized time counts cycles and is not wrapped: 0.25 plus one 0.02 s frame of a 2 s clip is
// 0.26, and 3 s more add 1.5.
TEST_F(AnimatorTest, PlayIsSeenOneUpdateLaterAndTimeGrowsPastOne) {
    engine::Animator& animator = MakeAnimator();
    animator.Play("Wizard Idle", 0, 0.25f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("IDLE")) << "not before the update";

    test.Step();
    engine::AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.shortNameHash, Hash("Wizard Idle"));
    EXPECT_NEAR(info.normalizedTime, 0.25f + 0.01f, 1e-5f) << "starts where asked, then plays one frame";

    test.StepSeconds(3.0);  // 1.5 more cycles of a 2 s loop
    info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 1.76f, 1e-3f) << "a looping state's time keeps growing";
    EXPECT_EQ(info.shortNameHash, Hash("Wizard Idle"));

    // DEATH1 neither loops nor has transitions of its own, so 50 updates of 0.04 carry it to 2
    // with no stop at 1.
    animator.Play("DEATH1");
    test.StepSeconds(1.0);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 2.f, 1e-3f)
        << "and so does a one-shot's";
}

// Each request replaces the one before it, so the dropped cross-fade must leave no transition
// running.
TEST_F(AnimatorTest, TheLastRequestBeforeAnUpdateWins) {
    engine::Animator& animator = MakeAnimator();
    animator.Play("RUN");
    animator.CrossFade("DEATH1", 0.5f);
    animator.Play("Wizard Idle");
    test.Step();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Wizard Idle"));
    EXPECT_FALSE(animator.IsInTransition(0));
}

// The fade length is a fraction of the state being left. IDLE stays current and RUN is the next
// state until the fade ends, when RUN becomes current.
TEST_F(AnimatorTest, CrossFadeRunsBothStatesForItsLengthThenSettles) {
    engine::Animator& animator = MakeAnimator();
    animator.SetInteger("Value", 1);            // or RUN would hand straight back to IDLE
    animator.CrossFade("RUN", 0.25f, 0, 0.5f);  // a quarter of IDLE's 1 s
    test.Step();
    ASSERT_TRUE(animator.IsInTransition(0));
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("IDLE"));
    const engine::AnimatorStateInfo next = animator.GetNextAnimatorStateInfo(0);
    EXPECT_EQ(next.shortNameHash, Hash("RUN"));
    EXPECT_NEAR(next.normalizedTime, 0.54f, 1e-5f) << "from the offset";
    // While fading, the clip info lists just the current state's clip, with the weight it has
    // left: 1 - 0.02 / 0.25 = 0.92.
    const auto clips = animator.GetCurrentAnimatorClipInfo(0);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].clip, "Idle");
    EXPECT_NEAR(clips[0].weight, 1.f - 0.02f / 0.25f, 1e-5f);

    // Twelve updates make 0.24 s, just short of the 0.25 s fade; the thirteenth reaches 0.26 s and
    // ends it, after which the next state's hash reads 0.
    test.Step(11);  // 0.24 s into the fade
    EXPECT_TRUE(animator.IsInTransition(0));
    test.Step();
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("RUN"));
    EXPECT_EQ(animator.GetNextAnimatorStateInfo(0).shortNameHash, 0);
}

TEST_F(AnimatorTest, ClipInfoFollowsTheStatesClip) {
    engine::Animator& animator = MakeAnimator();
    ASSERT_EQ(animator.GetCurrentAnimatorClipInfo(0).size(), 1u);
    EXPECT_EQ(animator.GetCurrentAnimatorClipInfo(0)[0].length, 1.f);

    animator.Play("Empty");
    test.Step();
    EXPECT_TRUE(animator.GetCurrentAnimatorClipInfo(0).empty()) << "a state without a clip plays none";
    EXPECT_TRUE(animator.GetCurrentAnimatorClipInfo(5).empty());

    // With a length of 0, time cannot come from dividing by the length. The clip must still be
    // listed, and the state must count as finished after one update.
    animator.Play("Blink");
    test.Step();
    ASSERT_EQ(animator.GetCurrentAnimatorClipInfo(0).size(), 1u);
    EXPECT_EQ(animator.GetCurrentAnimatorClipInfo(0)[0].length, 0.f);
    EXPECT_GE(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.f)
        << "a clip of no length is over at once";
}

// Each case sets parameters on a fresh animator (in IDLE) and reads the base layer after some updates.
struct TransitionCase {
    // Becomes the suffix of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Runs once before the first update, so that update sees everything it sets together.
    std::function<void(engine::Animator&)> act;
    int frames;
    const char* state;
};

class TransitionTest : public AnimatorTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionTest, LeadsToTheExpectedState) {
    engine::Animator& animator = MakeAnimator();
    GetParam().act(animator);
    test.Step(GetParam().frames);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName(GetParam().state));
}

// IDLE's transitions have no exit time and fire in the first update that meets their condition, so
// the plain parameter rows need just one.
INSTANTIATE_TEST_SUITE_P(
    Parameters, TransitionTest,
    ::testing::Values(
        TransitionCase{"IntEquals", [](engine::Animator& a) { a.SetInteger("Value", 1); }, 1, "RUN"},
        TransitionCase{"IntOtherValue", [](engine::Animator& a) { a.SetInteger("Value", 2); }, 1, "IDLE"},
        TransitionCase{"Bool", [](engine::Animator& a) { a.SetBool("Dead", true); }, 1, "DEATH1"},
        TransitionCase{"TriggerFromAnyState", [](engine::Animator& a) { a.SetTrigger("Hit"); }, 1,
                       "bruteattack2"},
        TransitionCase{"ResetTrigger",
                       [](engine::Animator& a) {
                           a.SetTrigger("Hit");
                           a.ResetTrigger("Hit");
                       },
                       1, "IDLE"},
        // bruteattack2 is entered by the first update and leaves at its end, 20 updates (0.4 s) later.
        TransitionCase{"ExitTimeNotYet", [](engine::Animator& a) { a.SetTrigger("Hit"); }, 20,
                       "bruteattack2"},
        TransitionCase{"ExitTimeReached", [](engine::Animator& a) { a.SetTrigger("Hit"); }, 22, "IDLE"},
        // RUN leaves for IDLE at half a cycle (update 13) once RunSpeed is low, and not before.
        TransitionCase{"ExitTimeWaitsForItsMoment",
                       [](engine::Animator& a) {
                           // Value at 1 keeps RUN's Equals 0 transition shut, leaving the
                           // exit-time one to be tested. RUN gains 0.04 an update, so 12 updates
                           // reach 0.48, short of 0.5.
                           a.SetInteger("Value", 1);
                           a.SetFloat("RunSpeed", 0.f);
                           a.Play("RUN");
                       },
                       12, "RUN"},
        TransitionCase{"ExitTimeWithCondition",
                       [](engine::Animator& a) {
                           // One update more gives 13 * 0.04 = 0.52, past the exit time. The count
                           // must be exact, since Value is still 1 and IDLE would lead to RUN
                           // again.
                           a.SetInteger("Value", 1);
                           a.SetFloat("RunSpeed", 0.f);
                           a.Play("RUN");
                       },
                       13, "IDLE"},
        TransitionCase{"WrongTypeIsIgnored", [](engine::Animator& a) { a.SetFloat("Value", 1.f); }, 1,
                       "IDLE"}),
    [](const auto& info) { return std::string(info.param.name); });

// Entering bruteattack2 clears the trigger. The 30 further updates outlast the 0.4 s attack, so a
// trigger still set would start it again through the any-state transition.
TEST_F(AnimatorTest, ATriggerIsUsedUpByTheTransitionThatTakesIt) {
    engine::Animator& animator = MakeAnimator();
    animator.SetTrigger("Hit");
    EXPECT_TRUE(animator.GetBool("Hit"));
    test.Step();
    EXPECT_FALSE(animator.GetBool("Hit"));
    test.Step(30);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("IDLE")) << "not taken a second time";
}

TEST_F(AnimatorTest, BadRequestsWarnAndChangeNothing) {
    engine::Animator& animator = MakeAnimator();
    animator.Play("Nowhere");
    animator.Play("CHARGE", 0);
    animator.CrossFade("RUN", 0.1f, 4);
    animator.SetLayerWeight(-1, 1.f);
    for (int i = 0; i < 3; ++i) {
        animator.SetFloat("Missing", 1.f);
    }
    test.Step();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("IDLE"));
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Warning, "layer 0 does not have"));
    EXPECT_TRUE(log.capture.Contains(engine::LogLevel::Warning, "CrossFade on layer 4"));
    // Counts the matching lines, since Contains alone could not tell one warning from three.
    int missing = 0;
    for (const auto& line : log.capture.Lines()) {
        missing += line.text.find("SetFloat(\"Missing\")") != std::string::npos;
    }
    EXPECT_EQ(missing, 1) << "a parameter set every frame is reported once";
}

TEST_F(AnimatorTest, LayersAreFoundByNameAndWeightsClamped) {
    engine::Animator& animator = MakeAnimator();
    EXPECT_EQ(animator.LayerCount(), 2);
    EXPECT_EQ(animator.GetLayerIndex("Mask"), 1);
    EXPECT_EQ(animator.GetLayerIndex("mask"), -1);
    EXPECT_EQ(animator.GetLayerName(0), "Base Layer");
    EXPECT_EQ(animator.GetLayerWeight(1), 0.f) << "from the controller";
    animator.SetLayerWeight(1, 1.5f);
    EXPECT_EQ(animator.GetLayerWeight(1), 1.f);
    animator.SetLayerWeight(1, -2.f);
    EXPECT_EQ(animator.GetLayerWeight(1), 0.f);
}

// At speed 2, ten updates of IDLE give 10 * 0.02 * 2 = 0.4; speed 0 then holds that value.
TEST_F(AnimatorTest, SpeedScalesEveryState) {
    engine::Animator& animator = MakeAnimator();
    animator.SetSpeed(2.f);
    test.Step(10);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
    animator.SetSpeed(0.f);
    test.Step(10);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
}

// Stops the animator in two ways: by deactivating its node, then by disabling the component with
// its state kept. Without that setting it is back in IDLE at time 0, with Value at its default,
// before any update runs.
TEST_F(AnimatorTest, StoppingGoesBackToTheDefaultsUnlessKept) {
    engine::Animator& animator = MakeAnimator();
    animator.SetInteger("Value", 1);
    test.Step(5);
    ASSERT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("RUN"));
    EXPECT_EQ(test.GetWorld().Service<engine::AnimationSystem>().AnimatorCount(), 1u);

    hero->SetActive(false);
    EXPECT_EQ(test.GetWorld().Service<engine::AnimationSystem>().AnimatorCount(), 0u);
    hero->SetActive(true);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("IDLE"));
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);
    EXPECT_EQ(animator.GetInteger("Value"), 0);

    animator.SetKeepStateOnDisable(true);
    // The reset put Value back to 0, which would send RUN straight to IDLE, so it is set again.
    // Five updates give 0.2; five more while disabled would have made 0.4.
    animator.SetInteger("Value", 1);
    animator.Play("RUN");
    test.Step(5);
    animator.SetEnabled(false);
    test.Step(5);
    animator.SetEnabled(true);
    const engine::AnimatorStateInfo kept = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(kept.IsName("RUN"));
    EXPECT_NEAR(kept.normalizedTime, 0.2f, 1e-4f) << "and a disabled animator does not advance";
}

TEST_F(AnimatorTest, OnlyActiveAnimatorsAreUpdatedAndADestroyedOneIsForgotten) {
    MakeAnimator();
    // Saved now because the next MakeAnimator call points `hero` at its own node.
    engine::Node* firstNode = hero;
    engine::Animator& second = MakeAnimator();
    engine::Animator& third = MakeAnimator();
    auto& system = test.GetWorld().Service<engine::AnimationSystem>();
    // Without this, disabling would reset the second animator and lose the 0.1 it has reached.
    second.SetKeepStateOnDisable(true);
    test.Step(5);
    second.SetEnabled(false);
    test.GetWorld().Destroy(*firstNode);
    // IDLE gains 0.1 in five updates: the third animator goes on to 0.2 and then 0.3, while the
    // second waits at 0.1 and resumes to 0.2.
    test.Step(5);
    EXPECT_EQ(system.AnimatorCount(), 1u);
    EXPECT_NEAR(third.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
    EXPECT_NEAR(second.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4f) << "held while disabled";
    second.SetEnabled(true);
    test.Step(5);
    EXPECT_EQ(system.AnimatorCount(), 2u);
    EXPECT_NEAR(second.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
    EXPECT_NEAR(third.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-4f);
}

// With no controller, requests and parameters are accepted without effect, and queries give zero
// or empty results instead of failing.
TEST_F(AnimatorTest, WithoutAControllerEverythingIsEmpty) {
    engine::Node& node = test.CreateNode("Bare");
    auto& animator = node.AddComponent<engine::Animator>();
    animator.Play("IDLE");
    animator.SetBool("Dead", true);
    test.Step();
    EXPECT_EQ(animator.LayerCount(), 0);
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).shortNameHash, 0);
    EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsName(""));
    EXPECT_FALSE(animator.HasState(0, Hash("IDLE")));
    EXPECT_TRUE(animator.GetCurrentAnimatorClipInfo(0).empty());
}

}  // namespace
}  // namespace animation_test
