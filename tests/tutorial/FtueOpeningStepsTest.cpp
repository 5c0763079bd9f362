/*
 * Tests the steps of the tutorial's opening: one ended by an event, those ended by the vampire
 * standing near, and the first fight. A step is loaded, shown with ShowStep, then fed events or
 * contacts directly. completed counts its completions, and seen keeps messages and hides in order.
 * The event test body is shared: other files add rows to it under their own prefix.
 */
#include <string>

#include <gtest/gtest.h>

#include "characters/CharacterBehaviour.h"
#include "engine/physics/Collider.h"
#include "tutorial/FtueIntro.h"
#include "tutorial/FtueStepsFixture.h"

namespace ftue_steps_test::opening {
namespace {

// ---- Steps done by a gameplay event ------------------------------------------------------

// A completion is the base's (a hide inside, a hide after) and one more hide of the step's own.
TEST_P(EventSteps, TheEventCompletesTheStepOnlyWhileItIsActive) {
    LoadStep(GetParam().type);
    GetParam().raise();
    EXPECT_EQ(completed, 0) << "an inactive step must not listen";
    ShowStep();
    EXPECT_EQ(seen, std::vector<std::string>{"message:hi"});
    GetParam().raise();
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(Done());
    EXPECT_EQ(seen, (std::vector<std::string>{"message:hi", "hide", "hide", "hide"}));
}

// The prefix has to differ from Base and Arena, which give rows to the same suite in other files.
INSTANTIATE_TEST_SUITE_P(Opening, EventSteps,
                         ::testing::Values(EventCase{"FtuePortalUnlocked",
                                                     [] { GameplayEvents::SendPortalExitAction(); }}),
                         [](const auto& info) { return std::string(info.param.type); });

// ---- Steps done by standing close ----------------------------------------------------------

struct ProximityCase {
    const char* name;
    const char* type;
    float distance;
    bool completes;
    bool winsTheFight;
};

class ProximitySteps : public Steps, public ::testing::WithParamInterface<ProximityCase> {};

// The vampire's body stands at the row's distance inside the step's volume; its detection volume, a
// trigger of its own, stands closer and never counts.
TEST_P(ProximitySteps, TheVampiresBodyStayingCloserThanTheStepsDistanceCompletesIt) {
    const ProximityCase& row = GetParam();
    int fightsWon = 0;
    // The event outlives the test and the handler holds a reference to fightsWon, so it has to be
    // unsubscribed before that local goes away.
    const engine::EventHandle won =
        GameplayEvents::CompleteTutorialFightEvent.Subscribe([&fightsWon] { ++fightsWon; });
    // Sense stands 1 unit nearer than the body. At 2.01 it is 1.01 away, inside the shop step's
    // limit of 2, so a step that measured the trigger would complete where no completion is
    // expected.
    LoadStep(
        row.type, "",
        R"({"name": "Vampire", "position": [)" + std::to_string(row.distance) + R"(, 0, 0], "components": [
                   {"type": "CapsuleCollider"}, {"type": "Vampire"}],
                 "children": [{"name": "Sense", "position": [-1, 0, 0], "components": [
                   {"type": "SphereCollider", "_isTrigger": true}]}]})");
    ShowStep();
    auto& own = Get<engine::Collider>("Vampire");
    Step().OnContactStay(own, *Node("Vampire").FindChild("Sense")->GetComponent<engine::Collider>());
    EXPECT_EQ(completed, 0);
    Step().OnContactStay(own, Get<engine::Collider>("Vampire"));
    Step().OnContactStay(own, Get<engine::Collider>("Vampire"));
    EXPECT_EQ(completed, row.completes ? 2 : 0) << "each physics step close by completes it again";
    EXPECT_EQ(fightsWon, row.winsTheFight ? 2 : 0);
    GameplayEvents::CompleteTutorialFightEvent.Unsubscribe(won);
}

// The rows lie 0.01 on either side of each limit: 2 for FtueMakeAnUpdate and 3 for
// FtuePortalUnlocked. The latter also wins the fight each time it completes this way.
INSTANTIATE_TEST_SUITE_P(
    Distances, ProximitySteps,
    ::testing::Values(ProximityCase{"ShopInside", "FtueMakeAnUpdate", 1.99f, true, false},
                      ProximityCase{"ShopOutside", "FtueMakeAnUpdate", 2.01f, false, false},
                      ProximityCase{"HomeInside", "FtuePortalUnlocked", 2.99f, true, true},
                      ProximityCase{"HomeOutside", "FtuePortalUnlocked", 3.01f, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The opening fight --------------------------------------------------------------------------

class Intro : public Steps {
protected:
    // There are three enemies whatever the target. The step completes when the deaths exceed it,
    // so a target of 2 needs the third death and a target of 1 the second.
    void LoadIntro(int targetEntities) {
        LoadStep(
            "FtueIntro",
            R"("_vampire": {"ref": "vampire"}, "_spawnPosition": {"ref": "spawn"}, "_portal": {"ref": "portal"},
                    "_enemies": [{"ref": "e0"}, {"ref": "e1"}, {"ref": "e2"}], "_targetEntities": )" +
                std::to_string(targetEntities),
            R"({"id": "vampire", "name": "Vampire", "components": [{"type": "CharacterController"}]},
                    {"id": "spawn", "name": "Spawn", "position": [-20, 0, 5]},
                    {"id": "portal", "name": "Portal"},
                    {"id": "e0", "name": "E0", "components": [{"type": "CharacterBehaviour"}]},
                    {"id": "e1", "name": "E1", "components": [{"type": "CharacterBehaviour"}]},
                    {"id": "e2", "name": "E2", "components": [{"type": "CharacterBehaviour"}]})");
    }
    // Raises the death event itself, without any damage, and passes the enemy along so that the
    // step can tell one from another.
    void Kill(const std::string& name) {
        auto& enemy = Get<CharacterBehaviour>(name);
        enemy.OnDeadEvent.Raise(&enemy);
    }
};

TEST_F(Intro, StartsTheVampireInTheYardWithTheWayHomeShutAndOpensItAtTheThirdDeath) {
    LoadIntro(2);
    ShowStep();
    EXPECT_EQ(Node("Vampire").Position(), glm::vec3(-20.f, 0.f, 5.f));
    // The move to the spawn point must leave the vampire's controller switched on.
    EXPECT_TRUE(Get<engine::Collider>("Vampire").IsEnabled());
    EXPECT_FALSE(Node("Portal").IsActiveSelf());
    Kill("E1");
    Kill("E1");  // one enemy's death counts once
    Kill("E0");
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(Node("Portal").IsActiveSelf());
    Kill("E2");
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(Node("Portal").IsActiveSelf());
    EXPECT_TRUE(quiet.capture.Contains("<color=red> complete ftue </color>"));
    EXPECT_EQ(Get<FtueIntro>("Step").SpawnPosition(), &Node("Spawn"));
}

TEST_F(Intro, DeathsBeforeTheStepShowsCount) {
    // The step is not shown at all here: it counts deaths from loading on, and the second one
    // exceeds the target of 1.
    LoadIntro(1);
    Kill("E0");
    Kill("E1");
    EXPECT_EQ(completed, 1);
}

TEST_F(Intro, AskingForAsManyDeathsAsThereAreEnemiesIsNamedAsNeverCompleting) {
    // Completing would take a fourth death with three enemies, so the error comes at load, before
    // the step is shown.
    LoadIntro(3);
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error,
                                       "FtueIntro on node 'Step': _targetEntities is 3 but only 3 enemies"));
}

}  // namespace
}  // namespace ftue_steps_test::opening
