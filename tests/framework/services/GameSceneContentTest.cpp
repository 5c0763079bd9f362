#include <filesystem>
#include <string>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "framework/services/GameStartup.h"
#include "presentation/WorldPositionTracker.h"

namespace {

using Ostravine::Lite::Bootstrap::GameStartup;

// The shipped game scene, composed of its areas, read as content: nothing in it is refused, unknown or
// left dangling, and the scene's wiring joins the areas (the managers and the HUD reach the vampire and
// the sinks, the follow camera follows the vampire).
TEST(GameSceneContent, TheAreasLoadWithoutAComplaintAndTheSceneWiresThemTogether) {
    char pattern[] = "/tmp/nightfarm-scene-content-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    ASSERT_TRUE(engine::Device::OpenDataDirectory(pattern).Ok());
    {
        content_test::QuietLog quiet;
        engine::World world;
        GameStartup::Begin(world);
        quiet.capture.Clear();
        engine::Scene& scene = world.CreateScene("Game");
        auto loaded = engine::LoadScene(GameStartup::kGameScenePath, scene);
        ASSERT_TRUE(loaded) << loaded.Error().ToString();
        for (const engine::LogCapture::Line& line : quiet.capture.Lines()) {
            EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
        }

        engine::Node* vampire = scene.Find("Game/Vampire");
        engine::Node* follow = scene.Find("Follow Camera");
        engine::Node* managers = scene.Find("Game/Managers");
        engine::Node* carried = scene.Find("Game/UI/GameScreen/Carried");
        ASSERT_TRUE(vampire && follow && managers && carried);
        EXPECT_EQ(follow->GetComponent<engine::VirtualCamera>()->Follow(), vampire);
        EXPECT_EQ(carried->GetComponent<WorldPositionTracker>()->WorldObject.Get(), vampire);
        const GameManager& gameManager = *managers->GetComponent<GameManager>();
        for (const char* sink : {"crypt_gate", "blood_well", "bat_roost"}) {
            EXPECT_GT(gameManager.GetUnlockCost(sink), 0) << sink;
        }
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace
