#include <filesystem>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "core/GameplayEvents.h"
#include "engine/content/ContentFixture.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "framework/services/GameStartup.h"
#include "presentation/ParticlePooler.h"
#include "presentation/UINavigationController.h"

namespace {

// The real game booted to its game scene on a fresh save: the start screen waits for its tap, and an
// effect raised by gameplay shows from the scene's pools.
TEST(GameScenePresentation, StartScreenWaitsForTheTapAndRaisedEffectsShow) {
    char pattern[] = "/tmp/nightfarm-presentation-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    ASSERT_TRUE(engine::Device::OpenDataDirectory(pattern).Ok());
    {
        content_test::QuietLog quiet;
        engine::World world;
        Ostravine::Lite::Bootstrap::GameStartup::Begin(world);
        for (int frame = 0; frame < 300; ++frame) {
            world.Frame(0.02f);
        }
        ASSERT_NE(world.Service<engine::SceneManager>().FindScene(
                      Ostravine::Lite::Bootstrap::GameStartup::kGameScene),
                  nullptr);
        UINavigationController* navigation = world.FindComponent<UINavigationController>();
        ASSERT_NE(navigation, nullptr);
        ASSERT_NE(navigation->Top(), nullptr);
        EXPECT_EQ(navigation->Top()->Name(), "StartScreen");
        EXPECT_TRUE(navigation->Top()->IsActiveInTree());

        ParticlePooler* pooler = world.FindComponent<ParticlePooler>();
        ASSERT_NE(pooler, nullptr);
        GameplayEvents::SendVFXAction(VFXType::blood, {1.f, 0.f, 2.f});
        EXPECT_EQ(pooler->RunningTimers(), 1u);
        world.Frame(0.02f);
        EXPECT_FALSE(quiet.capture.Contains(engine::LogLevel::Error, ""));
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace
