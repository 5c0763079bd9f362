/*
 * Steps an AnimatorHelper and a real Animator on one node, frame by frame, and checks the state
 * names, times and end callbacks the helper reports. The fixture writes a small controller, loads
 * it and steps once, so a test begins with IDLE running on layer 0. A request made with Play is
 * taken by the animator during the next frame, and the helper sees the outcome a frame later; most
 * step counts below follow from that delay. Later tests switch objects off and on, load a helper
 * from a scene, and run one with no animator.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "characters/AnimatorHelper.h"
#include "characters/CharactersTypes.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/content/AssetLoader.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/testing/TestWorld.h"

namespace {

// States as the characters name them. Frames are 0.02 s: IDLE (1 s) gains 0.02 a frame, HumanStrike
// (0.2 s) 0.1, RUN (0.5 s) 0.04.
constexpr const char* kHuman = R"({"kind": "asset", "type": "AnimatorController", "fields": {
  "layers": [
    {"name": "Base Layer", "states": [
      {"name": "IDLE", "clip": "Idle", "length": 1, "loop": true},
      {"name": "RUN", "clip": "Run", "length": 0.5, "loop": true},
      {"name": "HumanStrike", "clip": "Strike", "length": 0.2},
      {"name": "DEATH1", "clip": "Death", "length": 0.1},
      {"name": "Wizard Idle", "clip": "WizardIdle", "length": 2, "loop": true},
      {"name": "Blink", "clip": "Blink", "length": 0},
      {"name": "Unlisted", "clip": "Unlisted", "length": 1}]},
    {"name": "Mask", "states": [{"name": "CHARGE", "clip": "Charge", "length": 1, "loop": true}]}]}})";

class AnimatorHelperTest : public ::testing::Test {
protected:
    // The order matters: types are registered and the file is written before the controller is
    // loaded, and the animator has its controller before the first step, which enters IDLE.
    AnimatorHelperTest() {
        engine::RegisterAnimationTypes();
        RegisterCharactersTypes();
        assets.Write("Anim/Human", kHuman);
        auto controller = engine::AssetRef<engine::AnimatorController>::Load("Anim/Human");
        EXPECT_TRUE(controller) << (controller ? "" : controller.Error().ToString());
        model = &test.CreateNode("Peasant");
        animator = &model->AddComponent<engine::Animator>();
        if (controller) {
            animator->SetController(controller.Value());
        }
        helper = &model->AddComponent<AnimatorHelper>();
        // The list differs from the controller on purpose: NotInAnimator is in no layer, while the
        // controller's Unlisted state is left out here. The refused requests need both.
        helper->SetStates(
            {"IDLE", "RUN", "HumanStrike", "DEATH1", "Wizard Idle", "Blink", "CHARGE", "NotInAnimator"});
        test.Step();
    }
    // The cache outlives the fixture, and without this a later test could be handed the controller
    // loaded from this test's temporary files.
    ~AnimatorHelperTest() override { engine::ClearAssetCache(); }

    // The callback holds a reference, so the counter has to live until the last step that may call
    // it.
    static std::function<void()> Counting(int& calls) {
        return [&calls] { ++calls; };
    }
    // Asks the animator directly, so a check on the time does not depend on what the helper has
    // noticed.
    float Time() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }

public:
    // Public because the refused requests use plain lambdas that reach into the fixture from
    // outside. Members are destroyed in reverse order, so the world goes before the temporary
    // assets.
    content_test::TempAssets assets;
    content_test::QuietLog log;
    engine::testing::TestWorld test;
    engine::Node* model = nullptr;
    engine::Animator* animator = nullptr;
    AnimatorHelper* helper = nullptr;
};

TEST_F(AnimatorHelperTest, ANameIsKnownOnceTheAnimatorHasEnteredTheState) {
    EXPECT_EQ(helper->GetCurrentStateName(), "") << "a layer never played";
    EXPECT_EQ(helper->GetAnimator(), animator) << "taken from its own node";
    helper->Play("Wizard Idle");
    test.Step();
    EXPECT_EQ(helper->GetCurrentStateName(), "") << "the animator takes the request in this frame";
    test.Step();
    EXPECT_EQ(helper->GetCurrentStateName(), "Wizard Idle");
    // Wizard Idle lasts 2 s, so a frame adds 0.01 and the two frames since the request make 0.02.
    EXPECT_NEAR(helper->GetCurrentStateNormalisedTime(), 0.02f, 1e-5f);
}

TEST_F(AnimatorHelperTest, AOneShotReportsItsEndOnceWhenItsTimeReachesOne) {
    int calls = 0;
    helper->Play("HumanStrike", Counting(calls));
    test.Step(10);
    // Ten frames of 0.1 bring the animator to the end, but the helper judges by the time the frame
    // before left, so the callback is still due.
    EXPECT_EQ(calls, 0) << "0.9 of the strike";
    test.Step(2);
    EXPECT_EQ(calls, 1);
    test.Step(20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(helper->GetCurrentStateName(), "HumanStrike") << "a finished layer keeps its name";
}

TEST_F(AnimatorHelperTest, EndsAreReportedEarlyWhenTheClipIsEmptyOrTheAnimatorMovesOn) {
    int blink = 0;
    helper->Play("Blink", Counting(blink));
    test.Step(3);
    EXPECT_EQ(blink, 1) << "a clip of no length ends as soon as it is reached";

    int strike = 0;
    helper->Play("HumanStrike", Counting(strike));
    test.Step(3);
    // This goes past the helper, which has to notice by itself that the watched state is no longer
    // running and report its end.
    animator->Play("IDLE");
    test.Step(2);
    EXPECT_EQ(strike, 1) << "left before its end";

    int run = 0;
    helper->Play("RUN", Counting(run));
    // At 0.04 a frame, 25 frames are one full cycle for the animator, while the helper has seen
    // 0.96. The next look finds the cycle complete.
    test.Step(25);
    EXPECT_EQ(run, 0);
    test.Step(2);
    EXPECT_EQ(run, 1) << "a looping state ends after its first cycle";
}

TEST_F(AnimatorHelperTest, ASecondPlayReplacesTheFirstAndDropsItsCallback) {
    int first = 0;
    int second = 0;
    helper->Play("RUN", Counting(first));
    helper->Play("RUN", Counting(second));
    // Thirty frames of 0.04 make 1.2 cycles, enough for the first callback to show up had it been
    // kept.
    test.Step(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AnimatorHelperTest, WithCheckIsPlayingFirstARunningStateIsNotRestarted) {
    helper->Play("RUN");
    test.Step(5);
    const float before = Time();
    helper->Play("RUN", {}, 0.f, true);
    test.Step();
    // One frame further on from where it was; a restart would read 0.04 in all, as the second half
    // shows.
    EXPECT_NEAR(Time(), before + 0.04f, 1e-5f);
    helper->Play("RUN");
    test.Step();
    EXPECT_NEAR(Time(), 0.04f, 1e-5f) << "without the check it starts again";
}

// Requests that must do nothing: no state change, no name, no callback.
struct RefusedPlay {
    const char* name;
    // Puts the fixture in the condition that should cause the refusal; it runs before the request.
    std::function<void(AnimatorHelperTest&)> before;
    const char* state;
    int layer;
};

class RefusedPlayTest : public AnimatorHelperTest, public ::testing::WithParamInterface<RefusedPlay> {};

TEST_P(RefusedPlayTest, DoesNothing) {
    GetParam().before(*this);
    int calls = 0;
    helper->Play(GetParam().state, Counting(calls), 0.f, false, 0.f, GetParam().layer);
    // Both are switched on again after the request, so one that was stored instead of dropped
    // would start now and be caught below.
    model->SetActive(true);
    animator->SetEnabled(true);
    // RUN needs 25 frames for a cycle, so 60 leave ample time for a wrongly accepted request to
    // call back.
    test.Step(60);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("IDLE"));
    EXPECT_EQ(helper->GetCurrentStateName(GetParam().layer), "");
    EXPECT_EQ(calls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedPlayTest,
    ::testing::Values(RefusedPlay{"NotListed", [](AnimatorHelperTest&) {}, "Unlisted", 0},
                      RefusedPlay{"NotInTheAnimator", [](AnimatorHelperTest&) {}, "NotInAnimator", 0},
                      RefusedPlay{"OnAnotherLayer", [](AnimatorHelperTest&) {}, "CHARGE", 0},
                      RefusedPlay{"NameInAnotherCase", [](AnimatorHelperTest&) {}, "run", 0},
                      RefusedPlay{"AnimatorStopped", [](AnimatorHelperTest& t) { t.helper->StopAnimator(); },
                                  "RUN", 0},
                      RefusedPlay{"ObjectInactive",
                                  [](AnimatorHelperTest& t) {
                                      t.model->SetActive(false);
                                      // Switching the node off takes the animator with it, so the
                                      // animator is put back on to leave the helper's inactive
                                      // object as the one reason to refuse.
                                      t.animator->SetEnabled(
                                          true);  // the animator on, the helper's object off
                                  },
                                  "RUN", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorHelperTest, PlaysOnTheLayerItIsGiven) {
    helper->Play("CHARGE", {}, 0.5f, false, 0.f, 1);
    test.Step(2);
    EXPECT_EQ(helper->GetCurrentStateName(1), "CHARGE");
    // Names are kept for each layer separately: playing on layer 1 tells the helper nothing about
    // layer 0.
    EXPECT_EQ(helper->GetCurrentStateName(0), "");
    // Started at 0.5, CHARGE gains 0.02 in each of the two frames.
    EXPECT_NEAR(helper->GetCurrentStateNormalisedTime(1), 0.54f, 1e-5f);
}

TEST_F(AnimatorHelperTest, ACrossFadeAsksTheAnimatorToFade) {
    helper->Play("RUN", {}, 0.f, false, 0.5f);
    test.Step();
    EXPECT_TRUE(animator->IsInTransition(0));
    // During a fade the requested state is the next one, not yet the current one.
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("RUN"));
}

TEST_F(AnimatorHelperTest, ReactivationGoesOnWithTheRunningState) {
    helper->Play("RUN");
    // The animator itself has reached 16 x 0.04 = 0.64; the helper last looked at 0.6, and that is
    // where it resumes.
    test.Step(16);  // RUN at 0.6
    model->SetActive(false);
    EXPECT_FALSE(animator->IsEnabled());
    model->SetActive(true);
    EXPECT_TRUE(animator->IsEnabled());
    test.Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("RUN"));
    EXPECT_NEAR(Time(), 0.6f + 0.04f, 1e-3f) << "where it was last seen";

    helper->StopAnimator();
    // Losing focus is enough: the animator stopped on the line above comes back on.
    test.GetWorld().SetApplicationFocus(false);
    EXPECT_TRUE(animator->IsEnabled()) << "a change of focus switches the animator on";
}

// A request that had not been seen running when the object went away is replayed from its own start:
// the last seen time belongs to the state before it, and a one-shot started there would end at once.
TEST_F(AnimatorHelperTest, ReactivationReplaysAPendingStateFromItsStart) {
    // With the step made by the fixture this is the 48th frame, and 48 x 0.02 = 0.96.
    test.Step(47);  // IDLE at 0.96
    int calls = 0;
    helper->Play("HumanStrike", Counting(calls));
    test.Step();  // the watch saw IDLE at 0.96 while waiting
    model->SetActive(false);
    model->SetActive(true);
    test.Step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(helper->GetCurrentStateName(), "HumanStrike");
    // Three frames of 0.1 put a strike begun at 0 near 0.3, while one begun at 0.96 would already
    // be over.
    EXPECT_LT(Time(), 0.5f);
    test.Step(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimatorHelperTest, WithoutContinueOnEnableTheAnimatorStartsOver) {
    // The helper comes from scene data here, because the flag under test is set as a field of the
    // component.
    assets.Write("Level", R"({"kind": "scene", "nodes": [{"name": "Mage", "components": [
        {"type": "Animator", "_controller": {"asset": "Anim/Human"}},
        {"type": "AnimatorHelper", "m_continueAnimationOnEnable": false,
         "m_animStates": [{"animationName": "Wizard Idle"}]}]}]})");
    ASSERT_TRUE(engine::LoadScene("Level", test.GetScene()));
    engine::Node& mage = *test.GetScene().FindRoot("Mage");
    auto& mageHelper = *mage.GetComponent<AnimatorHelper>();
    ASSERT_EQ(mageHelper.GetAnimationList().size(), 1u);
    EXPECT_EQ(mageHelper.GetAnimationList()[0].animationNameHash, -1) << "computed on first use";
    mageHelper.Play("Wizard Idle");
    test.Step(3);
    EXPECT_EQ(mageHelper.GetCurrentStateName(), "Wizard Idle");
    mage.SetActive(false);
    mage.SetActive(true);
    test.Step();
    // With the flag off the helper does not replay Wizard Idle, so the animator is back in IDLE,
    // the state it enters by itself.
    EXPECT_TRUE(mage.GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("IDLE"));
}

TEST_F(AnimatorHelperTest, TheListOfStatesCanBeRenamed) {
    EXPECT_EQ(helper->AnimStates()[0].animationNameHash, engine::Animator::StringToHash("IDLE"));
    helper->ChangeAnimaState(0, "Wizard Idle");
    // Renaming clears the stored hash to -1, the mark for one not yet computed, so the hash of the
    // old name cannot be used for the new one.
    EXPECT_EQ(helper->AnimStates()[0].animationNameHash, -1);
    EXPECT_TRUE(helper->HasAnimationStateWithName("Wizard Idle"));
    EXPECT_FALSE(helper->HasAnimationStateWithName("IDLE"));
    // The fixture lists eight states, so 7 is the last valid index and 8 the first one refused.
    EXPECT_THROW(helper->ChangeAnimaState(8, "X"), std::out_of_range);
    EXPECT_THROW(helper->ChangeAnimaState(-1, "X"), std::out_of_range);
    EXPECT_EQ(helper->GetAnimatorParameters(), nullptr);
}

TEST_F(AnimatorHelperTest, WithoutAnAnimatorEverythingIsIgnored) {
    engine::Node& bare = test.CreateNode("Bare");
    auto& lone = bare.AddComponent<AnimatorHelper>();
    // IDLE is listed, so the missing animator is what makes the request below come to nothing.
    lone.SetStates({"IDLE"});
    test.Step();
    int calls = 0;
    lone.Play("IDLE", Counting(calls));
    // These setters have no result to check: the test is that they return without an animator to
    // pass the values to.
    lone.SetBool("Dead", true);
    lone.SetInt("Value", 1);
    lone.SetFloat("RunSpeed", 1.f);
    lone.SetTrigger("Hit");
    lone.SetAnimatorSpeed(2.f);
    test.Step(5);
    EXPECT_EQ(lone.GetCurrentStateName(), "");
    EXPECT_EQ(lone.GetCurrentStateNormalisedTime(), 0.f);
    EXPECT_EQ(calls, 0);
}

}  // namespace
