#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tutorial/TutorialFixture.h"

namespace tutorial_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A prop that notes each time it is shown or hidden, in one list shared by all props.
class NotedProp : public engine::LogicComponent {
public:
    void OnActivate() override { noted.push_back(GetNode().Name() + "+"); }
    void OnDeactivate() override { noted.push_back(GetNode().Name() + "-"); }
    static inline std::vector<std::string> noted;
};

// A step done by any item collected while its object is active, as the pick-up lesson is.
class CollectingStep : public FTUEBaseItem {
public:
    void OnActivate() override {
        GameplayEvents::ItemCollectedEvent.Subscribe(this, &CollectingStep::Collected);
    }
    void OnDeactivate() override {
        GameplayEvents::ItemCollectedEvent.Unsubscribe(this, &CollectingStep::Collected);
    }
    void Collected() { CompleteFTUE(); }
    static void Describe(engine::TypeInfo<CollectingStep>& t) { t.Base<FTUEBaseItem>(); }
};

// What the vampire does at its start: the saved stack is laid out again, one collected item each.
class StackRebuilder : public engine::LogicComponent {
public:
    void Start() override { GameplayEvents::SendItemCollectedEvent(); }
};

class FTUEControllerTest : public TutorialFixture {
protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        engine::RegisterComponentType<NotedProp>("Test.ControllerNotedProp");
        engine::RegisterComponentType<CollectingStep>("Test.ControllerCollectingStep");
        engine::RegisterComponentType<StackRebuilder>("Test.ControllerStackRebuilder");
        steps = {StepNode("A"), StepNode("B"), StepNode("C")};
        listed = {"A", "B", "C"};
    }
    // Completes the current step and waits out the pause.
    void Complete(const std::string& name) {
        StepOf(name).CompleteFTUE();
        StepSeconds(delay + 0.1);
    }
};

TEST_F(FTUEControllerTest, AFreshSaveShowsTheFirstStepAndTheNextOneAfterThePause) {
    Start();
    EXPECT_THAT(ActiveSteps(), ElementsAre("A"));
    EXPECT_EQ(Count("show current ftue0"), 1);
    EXPECT_THAT(seen, ElementsAre("message:A message", "arrow:none"));
    EXPECT_EQ(Saved(FTUESaveSystem::savedItemsID), R"({"A":0,"B":0,"C":0})");

    seen.clear();
    StepOf("A").CompleteFTUE();
    EXPECT_EQ(Saved(FTUESaveSystem::savedItemsID), R"({"A":1,"B":0,"C":0})");
    StepSeconds(delay - 0.1);
    EXPECT_THAT(ActiveSteps(), ElementsAre("A"));
    StepSeconds(0.2);
    EXPECT_THAT(ActiveSteps(), ElementsAre("B"));
    EXPECT_THAT(seen, ElementsAre("hide", "hide", "message:B message", "arrow:none"));
    EXPECT_EQ(Controller().CurrentFTUELevel(), 1);
    EXPECT_EQ(Saved(FTUEController::TUTORIAL_COMPLETED_ID), "absent");
}

// A game closed in the pause after a completion comes back at the next step: the completed one was
// saved at once.
TEST_F(FTUEControllerTest, ARestartResumesAtTheFirstStepNotDone) {
    Start();
    Complete("A");
    StepOf("B").CompleteFTUE();
    Start();
    EXPECT_THAT(ActiveSteps(), ElementsAre("C"));
    EXPECT_EQ(Count("show current ftue2"), 1);
    EXPECT_THAT(seen, ElementsAre("message:C message", "arrow:none"));

    Complete("C");
    Start();
    EXPECT_THAT(ActiveSteps(), IsEmpty());
    EXPECT_THAT(seen, IsEmpty());
    EXPECT_EQ(Saved(FTUEController::TUTORIAL_COMPLETED_ID), "absent");  // the last step does not finish it
}

TEST_F(FTUEControllerTest, AFinishedTutorialTouchesNoStep) {
    Start();
    Controller().FinishTutorial();
    EXPECT_EQ(Saved(FTUEController::TUTORIAL_COMPLETED_ID), "true");
    Start();
    EXPECT_EQ(Count(FTUEController::COMPLETED_LOG), 1);
    EXPECT_THAT(ActiveSteps(), ElementsAre("A", "B", "C"));  // as the scene has them
    EXPECT_THAT(seen, IsEmpty());
    EXPECT_TRUE(Controller().TutorialCompleted());
}

TEST_F(FTUEControllerTest, AnEmptyListMarksTheTutorialFinished) {
    listed.clear();
    steps.clear();
    Start();
    EXPECT_EQ(Count("cant show0"), 1);
    EXPECT_TRUE(Controller().TutorialCompleted());
    EXPECT_EQ(Saved(FTUEController::TUTORIAL_COMPLETED_ID), "true");
}

// A step whose own default is `Default` is stored so; the search passes it, but advancing from the
// step before it still shows it.
TEST_F(FTUEControllerTest, ADefaultStepIsPassedBySearchButShownByAdvancing) {
    steps[1] = StepNode("B", {{"defaultState", "Default"}});
    Start();
    EXPECT_EQ(Saved(FTUESaveSystem::savedItemsID), R"({"A":0,"B":2,"C":0})");
    Complete("A");
    EXPECT_THAT(ActiveSteps(), ElementsAre("B"));
    EXPECT_THAT(seen, testing::Contains("message:B message"));
    Start();
    EXPECT_THAT(ActiveSteps(), ElementsAre("C"));
}

TEST_F(FTUEControllerTest, ShowAsksForWhatTheStepWantsAndHidesItsPropsLastFirst) {
    const nlohmann::json props = {{{"ref", "P1"}}, {{"ref", "P2"}}};
    struct Case {
        bool message, arrow, zoom;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {true, true, true, {"message:A message", "arrow:Target", "camera:A"}},
        {false, true, false, {"arrow:Target"}},
        {true, false, false, {"message:A message"}},
        {false, false, false, {}},
    };
    for (const Case& each : cases) {
        steps = {StepNode("A", {{"_showMessage", each.message},
                                {"_showArrow", each.arrow},
                                {"_canZoom", each.zoom},
                                {"_target", {{"ref", "T"}}},
                                {"_props", props}}),
                 {{"id", "T"}, {"name", "Target"}},
                 {{"id", "P1"}, {"name", "P1"}, {"components", {{{"type", "Test.ControllerNotedProp"}}}}},
                 {{"id", "P2"}, {"name", "P2"}, {"components", {{{"type", "Test.ControllerNotedProp"}}}}}};
        listed = {"A"};
        WipeSave();
        NotedProp::noted.clear();
        Start();
        EXPECT_EQ(seen, each.asked) << each.message << each.arrow << each.zoom;
        EXPECT_THAT(NotedProp::noted, ElementsAre("P1+", "P2+", "P2-", "P1-"));

        NotedProp::noted.clear();
        seen.clear();
        StepOf("A").CompleteFTUE();
        EXPECT_THAT(seen, ElementsAre("hide", "hide"));
        EXPECT_THAT(NotedProp::noted, ElementsAre("P2+", "P1+"));
        EXPECT_TRUE(NodeOf("P1").IsActiveSelf() && NodeOf("P2").IsActiveSelf());
    }
}

// The fight area completes its steps at every entry, done or not: only the current step moves the
// tutorial on, and a second completion within the pause starts the pause again.
TEST_F(FTUEControllerTest, OnlyTheCurrentStepsCompletionAdvancesAndOnlyOnce) {
    Start();
    Complete("A");
    Start();  // A is done and passed by the search, but still heard
    EXPECT_THAT(ActiveSteps(), ElementsAre("B"));
    StepOf("A").CompleteFTUE();
    StepSeconds(delay + 0.1);
    EXPECT_THAT(ActiveSteps(), ElementsAre("B"));

    StepOf("B").CompleteFTUE();
    StepSeconds(delay * 0.6);
    StepOf("B").CompleteFTUE();
    StepSeconds(delay * 0.6);
    EXPECT_THAT(ActiveSteps(), ElementsAre("B"));  // the pause began again
    StepSeconds(delay * 0.6);
    EXPECT_THAT(ActiveSteps(), ElementsAre("C"));
}

// Steps authored active or not, what others do at their start comes before any step listens.
TEST_F(FTUEControllerTest, AStackRebuiltAtStartCountsForNoStep) {
    steps = {StepNode("A"),
             StepNode("B"),
             {{"name", "Vampire"}, {"components", {{{"type", "Test.ControllerStackRebuilder"}}}}}};
    steps[0]["components"][0]["type"] = "Test.ControllerCollectingStep";
    listed = {"A", "B"};
    Start();
    EXPECT_EQ(StepOf("A").FTUEState(), FTUEState::Locked);
    EXPECT_THAT(ActiveSteps(), ElementsAre("A"));
    GameplayEvents::SendItemCollectedEvent();
    EXPECT_EQ(StepOf("A").FTUEState(), FTUEState::UnLocked);
}

TEST_F(FTUEControllerTest, ACompletionWhileTheControllerIsOffMovesNothing) {
    Start();
    Controller().SetEnabled(false);
    Complete("A");
    EXPECT_THAT(ActiveSteps(), ElementsAre("A"));
    EXPECT_EQ(StepOf("A").FTUEState(), FTUEState::UnLocked);
}

}  // namespace
}  // namespace tutorial_test
