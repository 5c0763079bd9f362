/*
 * Drives single tutorial steps against the cow, sink or storage they watch. LoadStep gets the
 * step's type, its fields and the JSON of further nodes; ShowStep then makes the step current, and
 * completed, Messages and the captured log tell what it did. Several tests raise the watched
 * object's event by hand, before or after the show, to pin down when a step listens. The event
 * rows at the top run a test body defined in FtueOpeningStepsTest.cpp.
 */
#include <string>

#include <gtest/gtest.h>

#include "characters/Cow.h"
#include "engine/physics/Collider.h"
#include "items/Transportable.h"
#include "items/TransportableStorage.h"
#include "tutorial/FtueStepsFixture.h"
#include "unlockables/UnlockableSinkObject.h"

namespace ftue_steps_test::base {
namespace {

// ---- Steps done by a gameplay event ------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    Base, EventSteps,
    ::testing::Values(EventCase{"FtueStep5", [] { GameplayEvents::SendCowUnlockedAction(); }},
                      EventCase{"FtueBatProduce", [] { GameplayEvents::SendBatSpawnEvent(); }},
                      EventCase{"FtueStep3", [] { GameplayEvents::SendWhistleAction(); }}),
    [](const auto& info) { return std::string(info.param.type); });

// ---- Steps that watch a cow ---------------------------------------------------------------

// A cow of one drink: one bite kills it.
const char* const kCow = R"({"id": "cow", "name": "Cow", "components": [{"type": "HealthSystem"},
    {"type": "Cow", "_cowSettings": {"asset": "Cows/OneDrink"}, "_healthSystem": {"ref": "cow"}}]})";

TEST_F(Steps, TheDrinkStepListensToItsCowFromItsShowUntilItIsDone) {
    LoadStep("CowBloodGranted", R"("cow": {"ref": "cow"})", kCow);
    // Active but not yet shown: the subscription has to come from Show, not from the node being
    // switched on.
    Node("Step").SetActive(true);
    Get<Cow>("Cow").OnBloodGranted.Raise();
    EXPECT_EQ(completed, 0) << "only a shown step waits for the drink";
    Step().Show();
    Get<Cow>("Cow").OnBloodGranted.Raise();
    // The second drink must change nothing, as the step stops listening to the cow once it is
    // done.
    Get<Cow>("Cow").OnBloodGranted.Raise();
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(Done());
}

TEST_F(Steps, TheDrinkStepForgetsItsCowWhenSwitchedOff) {
    LoadStep("CowBloodGranted", R"("cow": {"ref": "cow"})", kCow);
    ShowStep();
    Node("Step").SetActive(false);
    Get<Cow>("Cow").OnBloodGranted.Raise();
    EXPECT_EQ(completed, 0);
}

// assignsBat tells whether the step asks the base for a bat even though its cow is already dead.
struct DeadCowCase {
    const char* type;
    bool assignsBat;
};

class DeadCowSteps : public Steps, public ::testing::WithParamInterface<DeadCowCase> {};

// The base here has no bat, and says so when asked for one: that line shows the step asked.
TEST_P(DeadCowSteps, AStepWhoseCowIsDrainedCompletesWithoutShowing) {
    LoadStep(GetParam().type, R"("cow": {"ref": "cow"}, "_base": {"ref": "base"})",
             std::string(kCow) + R"(, {"id": "base", "name": "Base", "components": [{"type": "Base"}]})");
    // The cow has one drink in it, so a damage of 1 is enough to kill it before the step shows.
    Get<Cow>("Cow").InstantDamage(1.f);
    ASSERT_EQ(Get<Cow>("Cow").CurrentState(), Cow::CowState::DEAD);
    ShowStep();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Messages(), 0);
    EXPECT_EQ(quiet.capture.Contains("no bat to give the cow Cow"), GetParam().assignsBat);
}

INSTANTIATE_TEST_SUITE_P(Cows, DeadCowSteps,
                         ::testing::Values(DeadCowCase{"FtueStep3", true}, DeadCowCase{"FtueStep5", false}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(Steps, TheWhistleStepSendsTheBasesBatToItsLivingCow) {
    LoadStep("FtueStep3", R"("cow": {"ref": "cow"}, "_base": {"ref": "base"})",
             std::string(kCow) + R"(, {"id": "base", "name": "Base", "components": [{"type": "Base"}]})");
    ShowStep();
    EXPECT_EQ(Messages(), 1);
    // Showing the step must not send the bat yet; the whistle does. The base has no bat, so its
    // complaint in the log is the sign of being asked.
    EXPECT_FALSE(quiet.capture.Contains("no bat to give"));
    GameplayEvents::SendWhistleAction();
    EXPECT_TRUE(quiet.capture.Contains("no bat to give the cow Cow"));
    EXPECT_EQ(completed, 1);
}

// ---- Steps that watch a sink ----------------------------------------------------------------

// A sink of five blood, none paid yet: nothing here can pay it.
const char* const kSink = R"({"id": "sink", "name": "Sink", "components": [{"type": "UnlockableSinkObject",
    "_unlockRequirements": {"money": 5}}]})";

class SinkSteps : public Steps, public ::testing::WithParamInterface<const char*> {};

TEST_P(SinkSteps, TheSinkOpeningCompletesTheShownStepOnce) {
    LoadStep(GetParam(), R"("_unlockable": {"ref": "sink"})", kSink);
    ShowStep();
    EXPECT_EQ(Messages(), 1);
    // The event is raised without any payment, so it alone must complete the step.
    Get<UnlockableSinkObject>("Sink").OnUnlocked.Raise();
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(Done());
}

// A sink paid while an earlier step was current never announces its opening again.
TEST_P(SinkSteps, ASinkOpenBeforeTheStepComesCompletesItWithoutShowing) {
    LoadStep(GetParam(), R"("_unlockable": {"ref": "sink"})", kSink);
    // The event fires before the step is shown and is not repeated. The step must therefore look
    // at the sink's state when it shows, or it would wait for an opening that is already past.
    Get<UnlockableSinkObject>("Sink").OnUnlocked.Raise();
    Get<UnlockableSinkObject>("Sink").SetUnlockState(UnlockableState::Unlocked);
    EXPECT_EQ(completed, 0);
    ShowStep();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Messages(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sinks, SinkSteps, ::testing::Values("FtueStep2", "FtueStep6"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(Steps, TheVampireWalkingOntoTheGateStepsSinkIsNotThePayment) {
    LoadStep("FtueStep2", R"("_unlockable": {"ref": "sink"})",
             std::string(kSink) + R"(, {"name": "Vampire", "components": [{"type": "CapsuleCollider"},
             {"type": "Vampire"}]})");
    ShowStep();
    // The kind of contact that completes a trigger step must leave this one waiting for its sink.
    Step().OnContactEnter(Get<engine::Collider>("Vampire"), Get<engine::Collider>("Vampire"));
    EXPECT_EQ(completed, 0);
}

// ---- The orb step -----------------------------------------------------------------------------

TEST_F(Steps, TheOrbStepCountsOnlyItemsStackedWhileItIsCurrent) {
    std::string items;
    for (int i = 0; i < 5; ++i) {
        items +=
            R"(, {"name": "Item)" + std::to_string(i) + R"(", "components": [{"type": "Transportable"}]})";
    }
    // A capacity of 10 leaves room for all five items, so the target is what ends the step.
    LoadStep(
        "FtueGoToOrb", R"("_transportableStorage": {"ref": "back"}, "_targetBlood": 3)",
        R"({"id": "back", "name": "Back", "components": [{"type": "TransportableStorage", "_maxCapacity": 10}]})" +
            items);
    auto& back = Get<TransportableStorage>("Back");
    // Item0 goes on before the show and becomes the starting count of 1. With a target of 3 the
    // step needs 1 + 3 = 4 items in all, so Item2, the third in the storage, is not enough and
    // Item3 is.
    back.Add(&Get<Transportable>("Item0"));
    ShowStep();
    EXPECT_TRUE(quiet.capture.Contains("<color=green>CAPACITY IS</color>1"));
    back.Add(&Get<Transportable>("Item1"));
    back.Add(&Get<Transportable>("Item2"));
    EXPECT_EQ(completed, 0);
    back.Add(&Get<Transportable>("Item3"));
    EXPECT_EQ(completed, 1);
    back.Add(&Get<Transportable>("Item4"));
    EXPECT_EQ(completed, 1) << "the step stops listening once it is done";
}

}  // namespace
}  // namespace ftue_steps_test::base
