#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "scenarios/GameSceneFixture.h"

namespace scenario_test {
namespace {

constexpr const char* kOpenGate = "Game/Sinks/CryptGate/Open/Model";

// How a building looks to a player as it opens: its model pops into place once, as it appears.
class BuildingLooks : public GameScene {
protected:
    // How far the open gate's model was scaled away from its own size over `seconds`, by every frame.
    float LargestPopOver(double seconds) {
        const engine::Node& model = *Game().Find(kOpenGate);
        float largest = 0.f;
        for (int frame = 0; frame * kFrame < seconds; ++frame) {
            Step();
            const glm::vec3 away = glm::abs(model.LocalScale() - glm::vec3(1.f));
            largest = std::max({largest, away.x, away.y, away.z});
        }
        return largest;
    }
    // The gate's open look is a model drawn by its own renderer, not a flat tile.
    void ExpectTheOpenGatesModelShows() {
        const engine::Node& model = *Game().Find(kOpenGate);
        EXPECT_TRUE(model.IsActiveInTree());
        const auto* drawn = model.GetComponent<engine::MeshRenderer>();
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(drawn->IsActiveAndEnabled());
        EXPECT_EQ(drawn->Mesh().rfind("Models/", 0), 0u) << drawn->Mesh();
        EXPECT_EQ(model.LocalScale(), glm::vec3(1.f)) << "at rest at its own size";
    }
};

TEST_F(BuildingLooks, TheGateOpenedInPlayPopsItsModelIntoPlaceOnce) {
    EXPECT_FALSE(Game().Find(kOpenGate)->IsActiveInTree()) << "the closed gate shows no open look";
    std::string trace;
    Walk(0, 150, 1.3);  // north, through the pile
    ASSERT_NO_FATAL_FAILURE(PayTheGate(trace));

    EXPECT_GT(LargestPopOver(1.0), 0.2f) << "the model squashed and stretched as it appeared\n" << trace;
    ExpectTheOpenGatesModelShows();
    EXPECT_EQ(LargestPopOver(1.0), 0.f) << "and then stood still";
}

// A gate opened in an earlier session is simply there when the game starts: nothing pops at the load.
TEST_F(BuildingLooks, AGateOpenedBeforeStandsStillWhenTheGameStarts) {
    _world->Quit();
    _world.reset();
    {
        Utils::SaveSystemJson store;
        bool valid = false;
        store.InitSaveData(valid);
        store.SetValue(
            LevelManager::UNLOCKABLE_STATE_ID,
            std::map<std::string, UnlockableState>{{kBaseGateUnlockable, UnlockableState::Unlocked},
                                                   {"crypt_gate", UnlockableState::Unlocked}},
            Utils::SaveMode::Force);
        store.SetValue("crypt_gate_delivered", 3, Utils::SaveMode::Force);
        store.WaitForWriter();
    }
    StartGame();

    EXPECT_EQ(LargestPopOver(2.0), 0.f);
    ExpectTheOpenGatesModelShows();
}

}  // namespace
}  // namespace scenario_test
