#include <gtest/gtest.h>

#include "engine/di/Container.h"
#include "engine/platform/Screen.h"
#include "engine/testing/ScopedScreen.h"
#include "engine/testing/TestWorld.h"
#include "native/HapticManager.h"
#include "native/NativeInstaller.h"
#include "native/ScreenManager.h"

namespace {

using Ostravine::Native::HapticManager;
using Ostravine::Native::NativeInstaller;
using Ostravine::Native::ScreenManager;

TEST(NativeInstaller, BindsHapticsOnAndTheNeutralScreenWithoutAPhone) {
    engine::testing::TestWorld world;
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

}  // namespace
