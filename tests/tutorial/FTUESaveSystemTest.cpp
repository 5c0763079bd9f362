/*
 * Checks how saved states, the steps in the scene and the controller's list come together at
 * start-up. A test fills steps and listed, may preset the save, then calls Start and asks the
 * registry, the save and the log. That order matters, since states are read from the save while
 * the steps register. Broken input is expected to end in a log line and a usable default, not in a
 * failed start.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "player/PlayerTypes.h"
#include "tutorial/TriggerFtue.h"
#include "tutorial/TutorialFixture.h"

namespace tutorial_test {
namespace {

using ::testing::ElementsAre;

// Gives each test two plain steps, A and B; a test wanting another scene overwrites both members
// before Start. listed holds node names, not ids: Walk is listed below though its _id is walk.
class FTUESaveSystemTest : public TutorialFixture {
protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        steps = {StepNode("A"), StepNode("B")};
        listed = {"A", "B"};
    }
};

TEST_F(FTUESaveSystemTest, TheRegistryAnswersForItsStepsById) {
    Preset(FTUESaveSystem::savedItemsID, R"({"A":1})");
    Start();
    EXPECT_TRUE(Registry().FTUEExists("A"));
    EXPECT_TRUE(Registry().IsFTUECompleted("A"));
    EXPECT_FALSE(Registry().IsFTUECompleted("B"));
    // Compared by address: the registry hands out the scene's own component, not a copy.
    EXPECT_EQ(Registry().GetFTUE("B"), &StepOf("B"));
    EXPECT_EQ(StepOf("A").OnStateChanged.Count(), 0u);  // done at registration: nothing to save later

    EXPECT_EQ(Registry().GetFTUE("nope"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "FTUE nope does not exist!"));
    EXPECT_FALSE(Registry().IsFTUECompleted("nope"));
}

// A step that completes again and again while the player stands in it reports the same state each
// time; only the change is written.
TEST_F(FTUESaveSystemTest, AStateSavedAgainUnchangedWritesNothing) {
    Start();
    const int atStart = Store().writes[FTUESaveSystem::savedItemsID];
    EXPECT_EQ(atStart, 2);  // one per step registered with nothing saved
    // The first completion turns A from 0 to 1 and is written; the other four find 1 already
    // there, so the count goes from 2 to 3, not 7.
    for (int i = 0; i < 5; ++i) {
        StepOf("A").CompleteFTUE();
    }
    EXPECT_EQ(Store().writes[FTUESaveSystem::savedItemsID], atStart + 1);
    EXPECT_EQ(Saved(FTUESaveSystem::savedItemsID), R"({"A":1,"B":0})");
}

TEST_F(FTUESaveSystemTest, BadSavedStatesCostOnlyTheirOwnSteps) {
    struct Case {
        const char* name;
        const char* saved;
        const char* warning;  // a fragment of the one warning
        const char* after;    // the map once the steps registered
    };
    // A value that is not a map costs both steps their state, a bad entry just its own. The
    // warning prints the parsed value again, so the saved [1, 0] is expected as [1,0].
    const std::vector<Case> cases = {
        {"not a map", "[1, 0]", R"("SavedFTUEStates" is [1,0], not a map)", R"({"A":0,"B":0})"},
        {"text state", R"({"A":1,"B":"done"})", R"(step "B" the state "done")", R"({"A":1,"B":0})"},
        {"out of range", R"({"A":3,"B":1})", R"(step "A" the state 3)", R"({"A":0,"B":1})"},
        {"negative", R"({"A":-1,"B":1})", R"(step "A" the state -1)", R"({"A":0,"B":1})"},
        {"fraction", R"({"A":1,"B":0.5})", R"(step "B" the state 0.5)", R"({"A":1,"B":0})"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Without an empty save and a fresh capture made before Start, an earlier row's states or
        // warnings could satisfy this one.
        WipeSave();
        Preset(FTUESaveSystem::savedItemsID, each.saved);
        engine::LogCapture captured;
        Start();
        EXPECT_TRUE(captured.Contains(engine::LogLevel::Warning, each.warning));
        EXPECT_EQ(Saved(FTUESaveSystem::savedItemsID), each.after);
    }
}

TEST_F(FTUESaveSystemTest, AFinishedFlagThatIsNoBoolIsWarnedAndReadAsFalse) {
    Preset(FTUEController::TUTORIAL_COMPLETED_ID, R"("yes")");
    Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, R"("FTUECompleted" is "yes", not true or false)"));
    EXPECT_FALSE(Controller().TutorialCompleted());
    EXPECT_THAT(ActiveSteps(), ElementsAre("A"));
}

TEST_F(FTUESaveSystemTest, ATwinIdIsNamedWithBothNodesAndNeverRegistered) {
    steps = {StepNode("A"), StepNode("Twin", {{"_id", "A"}}), StepNode("B")};
    listed = {"A", "Twin", "B"};
    Start();
    EXPECT_EQ(Count(FTUESaveSystem::DUPLICATE_LOG), 1);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "node 'Twin' has the _id \"A\" of the step on node 'A'"));
    EXPECT_EQ(Registry().GetFTUE("A"), &StepOf("A"));
    // With no listener on the twin, its state changes cannot overwrite A's entry in the save.
    EXPECT_EQ(StepOf("Twin").OnStateChanged.Count(), 0u);
    EXPECT_EQ(Saved(FTUESaveSystem::savedItemsID), R"({"A":0,"B":0})");
}

TEST_F(FTUESaveSystemTest, ListProblemsAreNamedAndTheRestRuns) {
    steps = {StepNode("A", {{"_id", ""}}), StepNode("B"), StepNode("Stray")};
    listed = {"A", "", "B"};
    Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "node 'A' has an empty _id"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "node 'Tutorial': _items[1] names no step"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"Stray\" on node 'Stray' is not in _items"));
    // Registering decides what is saved, not listing: the empty _id serves as a key and Stray is
    // there too.
    EXPECT_EQ(Saved(FTUESaveSystem::savedItemsID), R"({"":0,"B":0,"Stray":0})");

    StepOf("A").CompleteFTUE();  // the empty entry counts as done
    StepSeconds(delay + 0.1);
    EXPECT_TRUE(NodeOf("B").IsActiveSelf());
    EXPECT_FALSE(NodeOf("A").IsActiveSelf());
    EXPECT_THAT(seen, testing::Contains("message:B message"));
}

// One reference naming no node drops the whole list; the save must not lose the tutorial for it.
TEST_F(FTUESaveSystemTest, AListLostToABadReferenceDoesNotFinishTheTutorial) {
    listed = {"A", "Nowhere"};
    Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "_items is empty while 2 steps are registered"));
    // An empty list has no step left to do, which must not be taken for a finished tutorial.
    EXPECT_FALSE(Controller().TutorialCompleted());
    EXPECT_EQ(Saved(FTUEController::TUTORIAL_COMPLETED_ID), "absent");
}

TEST_F(FTUESaveSystemTest, ATriggerStepIsDoneByTheVampiresBodyAlone) {
    engine::RegisterPhysicsTypes();
    RegisterPlayerTypes();
    // Sense belongs to the vampire but is a trigger; Cow is solid but no vampire. The Vampire
    // component sits on the parent, so the step has to find it from a child's collider.
    steps = {
        {{"id", "Walk"},
         {"name", "Walk"},
         {"components",
          {{{"type", "BoxCollider"}, {"_isTrigger", true}}, {{"type", "TriggerFtue"}, {"_id", "walk"}}}}},
        {{"name", "Vampire"},
         {"components", {{{"type", "Vampire"}}}},
         {"children",
          {{{"name", "Body"}, {"components", {{{"type", "CapsuleCollider"}}}}},
           {{"name", "Sense"}, {"components", {{{"type", "SphereCollider"}, {"_isTrigger", true}}}}}}}},
        {{"name", "Cow"}, {"components", {{{"type", "CapsuleCollider"}}}}}};
    listed = {"Walk"};
    Start();
    auto& step = *NodeOf("Walk").GetComponent<TriggerFtue>();
    auto& own = *NodeOf("Walk").GetComponent<engine::Collider>();
    // Drops what showing the step recorded, so seen holds just what the contacts cause.
    seen.clear();
    step.OnContactEnter(own, *NodeOf("Vampire/Sense").GetComponent<engine::Collider>());
    step.OnContactEnter(own, *NodeOf("Cow").GetComponent<engine::Collider>());
    EXPECT_EQ(step.FTUEState(), FTUEState::Locked);
    step.OnContactEnter(own, *NodeOf("Vampire/Body").GetComponent<engine::Collider>());
    EXPECT_EQ(step.FTUEState(), FTUEState::UnLocked);
    EXPECT_THAT(seen, ElementsAre("hide", "hide", "hide"));  // the base's two and its own
    EXPECT_EQ(Saved(FTUESaveSystem::savedItemsID), R"({"walk":1})");
}

}  // namespace
}  // namespace tutorial_test
