#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

class WipeScenario : public GameScene {
protected:
    nlohmann::json SaveFile() {
        WaitForSaves();
        return nlohmann::json::parse(std::ifstream(_dataDir / "SaveData"));
    }
    bool SplashShown() {
        const engine::Scene* bootstrap =
            _world->Service<engine::SceneManager>().FindScene(Bootstrap::GameStartup::kBootstrapScene);
        const engine::Node* splash = bootstrap ? bootstrap->Find("Splash") : nullptr;
        return splash && splash->IsActiveInTree();
    }
};

// Wiped while the gate is being paid: the game starts again from the splash as a new player's, and
// the game being left writes nothing on its way out (the next payment lands in the frame of the tap)
// that would bring its progress back.
TEST_F(WipeScenario, AWipeWhileTheGateIsPaidStartsANewPlayersGameFromTheSplash) {
    std::string trace;
    const std::string freshPrice = PriceShown("CryptGate");
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    Walk(0, 150, 1.3);  // north, through the pile
    ASSERT_EQ(Back().Count(), 5);
    Play("0 down 0 " + At(540, 600) + "\n0.02 move 0 " + At(690, 600) + "\n0.8 up 0 " + At(690, 600),
         "east into the gate");
    for (int frame = 0; frame < 80 && Sink("CryptGate").CollectedResources() == 0; ++frame) {
        trace += Line("CryptGate");
        Step();
    }
    // The items leave the back 0.1 s apart and fly 0.2 s: the next one lands five frames on, in the
    // frame the finger lifts from the button.
    Step(3);
    ASSERT_NO_FATAL_FAILURE(StartTapping("RemoveAllSavedData"));
    Step();  // the finger goes down
    trace += Line("CryptGate");
    ASSERT_EQ(Sink("CryptGate").CollectedResources(), 1) << trace;
    ASSERT_EQ(InTheAir("CryptGate"), 2) << trace;
    ASSERT_GT(SaveFile().size(), 2u) << "the payment and the carried blood are saved";

    Step();  // the finger lifts; the bootstrap scene takes the game's place at the end of the frame
    EXPECT_TRUE(SplashShown()) << "the splash returns";
    ASSERT_FALSE(GameActive());

    for (int frame = 0; frame < 400 && !GameActive(); ++frame) {
        const nlohmann::json file = SaveFile();
        ASSERT_EQ(file.size(), 2u) << "frame " << frame << " wrote " << file.dump();
        ASSERT_TRUE(file.contains("_timestamp")) << file.dump();
        ASSERT_EQ(file.at("_v"), "0") << file.dump();
        Step();
    }
    ASSERT_TRUE(GameActive()) << "the game scene never came back";
    Step();  // its Starts

    EXPECT_TRUE(Game().Find("Game/UI/StartScreen")->IsActiveInTree()) << "a new player's game";
    EXPECT_EQ(Manager().Money(), 0);
    EXPECT_EQ(Back().Count(), 0);
    EXPECT_EQ(Sink("CryptGate").CurrentState(), UnlockableState::Locked);
    EXPECT_EQ(Sink("CryptGate").CollectedResources(), 0);
    EXPECT_EQ(PriceShown("CryptGate"), freshPrice);
    ASSERT_NO_FATAL_FAILURE(TapToPlay());
    EXPECT_EQ(MoneyShown(), "0");
}

}  // namespace
}  // namespace scenario_test
