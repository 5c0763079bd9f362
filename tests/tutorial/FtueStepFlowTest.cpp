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

}  // namespace
}  // namespace tutorial_test
