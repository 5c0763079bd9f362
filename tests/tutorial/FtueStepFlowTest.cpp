#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "characters/CharactersTypes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "items/ItemsTypes.h"
#include "player/PlayerTypes.h"
#include "tutorial/TutorialFixture.h"
#include "unlockables/UnlockableSinkObject.h"
#include "unlockables/UnlockablesTypes.h"

// Steps run by the real controller and registry on a real save store.
namespace tutorial_test {
namespace {

using ::testing::ElementsAre;

class FtueStepFlow : public TutorialFixture {
protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        engine::RegisterPhysicsTypes();
        RegisterCharactersTypes();
        RegisterItemsTypes();
        RegisterPlayerTypes();
        RegisterUnlockablesTypes();
    }
    static nlohmann::json Typed(const std::string& type, const std::string& name,
                                nlohmann::json fields = nlohmann::json::object()) {
        nlohmann::json node = StepNode(name, std::move(fields));
        node["components"][0]["type"] = type;
        return node;
    }
};

// Standing at a proximity step completes it again at every physics step: that must neither write the
// save each time nor move the tutorial on before the vampire has left for the whole pause.
TEST_F(FtueStepFlow, AVampireStayingAtAProximityStepWritesItsStateOnceAndHoldsTheTutorialUntilItLeaves) {
    nlohmann::json near = Typed("FtueMakeAnUpdate", "near");
    near["components"].insert(near["components"].begin(),
                              nlohmann::json{{"type", "SphereCollider"}, {"_isTrigger", true}});
    steps = {near, StepNode("next"),
             nlohmann::json::parse(R"({"name": "Vampire", "position": [1, 0, 0], "components": [
                 {"type": "CapsuleCollider"}, {"type": "Vampire"}]})")};
    listed = {"near", "next"};
    Start();
    const int writesBefore = Store().writes[FTUESaveSystem::savedItemsID];
    auto& step = *NodeOf("near").GetComponent<FTUEBaseItem>();
    auto& own = *NodeOf("near").GetComponent<engine::Collider>();
    auto& vampire = *NodeOf("Vampire").GetComponent<engine::Collider>();
    for (int i = 0; i < 100; ++i) {
        step.OnContactStay(own, vampire);
        Step();
    }
    EXPECT_EQ(Store().writes[FTUESaveSystem::savedItemsID], writesBefore + 1);
    EXPECT_EQ(Saved(FTUESaveSystem::savedItemsID), R"({"near":1,"next":0})");
    EXPECT_THAT(ActiveSteps(), ElementsAre("near"));
    StepSeconds(delay + 0.1);
    EXPECT_THAT(ActiveSteps(), ElementsAre("next"));
}

// The gate paid while an earlier step is current: the gate's step completes as it shows, and the
// tutorial goes on to the step after it.
TEST_F(FtueStepFlow, ASinkOpenedBeforeItsStepMovesTheTutorialOnThroughIt) {
    steps = {StepNode("drain"), Typed("FtueStep2", "gate", {{"_unlockable", {{"ref", "sink"}}}}),
             StepNode("after"), nlohmann::json::parse(R"({"id": "sink", "name": "Sink", "components": [
                 {"type": "UnlockableSinkObject", "_unlockRequirements": {"money": 5}}]})")};
    listed = {"drain", "gate", "after"};
    Start();
    NodeOf("Sink").GetComponent<UnlockableSinkObject>()->SetUnlockState(UnlockableState::Unlocked);
    StepOf("drain").CompleteFTUE();
    StepSeconds(delay + 0.1);
    EXPECT_EQ(StepOf("gate").FTUEState(), FTUEState::UnLocked);
    StepSeconds(delay + 0.1);
    EXPECT_THAT(ActiveSteps(), ElementsAre("after"));
    EXPECT_EQ(Saved(FTUESaveSystem::savedItemsID), R"({"after":0,"drain":1,"gate":1})");
}

}  // namespace
}  // namespace tutorial_test
