/*
 * Checks the bindings for haptics and screen metrics in two ways. The first test installs them
 * into a bare container and reads values from the resolved services. The second runs the game's
 * own start-up and asks whether the bootstrap scene's container holds both bindings.
 */
#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/di/Container.h"
#include "engine/di/Injector.h"
#include "engine/platform/Device.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/ScopedScreen.h"
#include "engine/testing/TestWorld.h"
#include "framework/services/GameStartup.h"
#include "native/HapticManager.h"
#include "native/NativeInstaller.h"
#include "native/ScreenManager.h"

namespace {

using Ostravine::Native::HapticManager;
using Ostravine::Native::NativeInstaller;
using Ostravine::Native::ScreenManager;

TEST(NativeInstaller, BindsHapticsOnAndTheNeutralScreenWithoutAPhone) {
    engine::testing::TestWorld world;
    // Fixes the screen size, so that the metrics below have known values to report.
    engine::testing::ScopedScreen screen({720, 1280});
    NativeInstaller& installer = world.CreateNode("Native").AddComponent<NativeInstaller>();
    engine::di::Container container;
    installer.InstallBindings(container);
    HapticManager& haptics = container.Resolve<HapticManager>("test");
    EXPECT_TRUE(haptics.HapticEnabled());
    EXPECT_TRUE(haptics.HapticOn());
    ScreenManager& metrics = container.Resolve<ScreenManager>("test");
    EXPECT_EQ(metrics.GetScreenScaleFactor(), 1);
    EXPECT_EQ(metrics.GetScreenWidth(), 720);
    EXPECT_EQ(metrics.GetScreenHeight(), 1280);
}

TEST(NativeInstaller, TheBootstrapSceneBindsTheDeviceServices) {
    // mkdtemp writes the directory's real name over the X characters, so this has to be a writable
    // array. After the call it holds the path that is opened and later removed.
    char pattern[] = "/tmp/nightfarm-native-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Opened before the start-up begins, so that the game runs on the temporary directory.
    ASSERT_TRUE(engine::Device::OpenDataDirectory(pattern).Ok());
    {
        // The inner block destroys the world before the data directory is deleted.
        engine::testing::TestWorld world;
        Ostravine::Lite::Bootstrap::GameStartup::Begin(world.GetWorld());
        world.Step();
        const engine::Scene* bootstrap = world.GetWorld().Service<engine::SceneManager>().FindScene(
            Ostravine::Lite::Bootstrap::GameStartup::kBootstrapScene);
        ASSERT_NE(bootstrap, nullptr);
        engine::di::Container* container =
            world.GetWorld().Service<engine::di::Injector>().SceneContainer(*bootstrap);
        ASSERT_NE(container, nullptr);
        EXPECT_TRUE(container->HasOwnBinding<HapticManager>());
        EXPECT_TRUE(container->HasOwnBinding<ScreenManager>());
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace
