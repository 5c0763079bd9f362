#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "core/GameplayEvents.h"
#include "engine/camera/Camera.h"
#include "engine/content/ContentFixture.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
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

// Pixels within `radius` of (x, y) that differ by more than a faint flicker between two frames.
int ChangedAround(const engine::RgbaImage& a, const engine::RgbaImage& b, int x, int y, int radius) {
    int changed = 0;
    for (int py = std::max(0, y - radius); py <= std::min(a.height - 1, y + radius); ++py) {
        for (int px = std::max(0, x - radius); px <= std::min(a.width - 1, x + radius); ++px) {
            const std::uint8_t* p = a.PixelFromBottom(px, py);
            const std::uint8_t* q = b.PixelFromBottom(px, py);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60 ? 1 : 0;
        }
    }
    return changed;
}

// The same game drawn offscreen: an effect gameplay raises in view of the game camera goes through
// the scene's pools onto the screen, and is gone once its pooled copy has gone back.
TEST(GameScenePresentation, ARaisedEffectIsSeenUntilItGoesBackToItsPool) {
    engine::WindowConfig config;
    config.width = 180;
    config.height = 320;
    config.offscreen = true;
    config.resizable = false;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(config, error);
    if (!window) {
        GTEST_SKIP() << "no GL context can be made here: " << error;
    }
    char pattern[] = "/tmp/nightfarm-presentation-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    ASSERT_TRUE(engine::Device::OpenDataDirectory(pattern).Ok());
    {
        content_test::QuietLog quiet;
        engine::World world;
        engine::Renderer& renderer = world.Service<engine::Renderer>();
        ASSERT_TRUE(renderer.Ok()) << renderer.Error();
        Ostravine::Lite::Bootstrap::GameStartup::Begin(world);
        for (int frame = 0; frame < 300; ++frame) {
            world.Frame(0.02f);
        }
        const engine::Camera* camera = engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
        // Beside the middle of the screen, clear of the vampire, whose breathing would change pixels too.
        const glm::vec3 inView = camera->GetNode().Position() + camera->GetNode().Forward() * 5.f +
                                 camera->GetNode().Right() * 1.f;
        const glm::vec3 onScreen = camera->WorldToScreenPoint(inView);
        const engine::RgbaImage before = renderer.ReadPixels();

        GameplayEvents::SendVFXAction(VFXType::poof, inView);
        world.Frame(0.02f);
        const engine::RgbaImage shown = renderer.ReadPixels();
        EXPECT_GT(renderer.LastFrame().particles, 0u);
        const int x = static_cast<int>(onScreen.x);
        const int y = static_cast<int>(onScreen.y);
        EXPECT_GT(ChangedAround(before, shown, x, y, 20), 30) << "particles around " << x << ", " << y;

        for (int frame = 0; frame < 60; ++frame) {  // the pooled effect stays out for 1 s
            world.Frame(0.02f);
        }
        EXPECT_EQ(renderer.LastFrame().particles, 0u);
        EXPECT_LT(ChangedAround(before, renderer.ReadPixels(), x, y, 20), 5) << "nothing left where it was";
        EXPECT_FALSE(quiet.capture.Contains(engine::LogLevel::Error, ""));
    }
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    std::filesystem::remove_all(pattern);
}

}  // namespace
