/*
 * Checks that the desktop driver turns phone vibration amplitudes into gamepad rumble, using a
 * virtual gamepad and skipping the test where none can be plugged in.
 */
#include <gtest/gtest.h>

#include "engine/platform/Gamepads.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/VirtualGamepad.h"
#include "native/HapticDesktop.h"

namespace {

TEST(HapticDesktop, RumblesAnOpenControllerAsStrongAsThePhoneWouldVibrate) {
    engine::testing::TestWorld world;
    engine::testing::VirtualGamepad pad;
    if (!pad.IsPlugged()) {
        GTEST_SKIP() << pad.Error();
    }
    pad.DeliverEvents();
    ASSERT_EQ(engine::Gamepads::OpenCount(), 1);
    Ostravine::Native::HapticDesktop desktop;
    desktop.HapticImpact(HapticImpactType::Heavy);  // amplitude 255: full strength
    // Outlasts the heavy vibration's rest of 80 + 45 ms, or the light impact would be dropped.
    world.StepSeconds(0.2);
    desktop.HapticImpact(HapticImpactType::Light);  // amplitude 40 of 255
    desktop.HapticCancel();
    ASSERT_EQ(pad.Rumbles().size(), 3u);
    EXPECT_EQ(pad.Rumbles()[0].low, 65535);
    // 65535 / 255 is 257, so amplitude 40 becomes 10280.
    EXPECT_EQ(pad.Rumbles()[1].high, 40 * 65535 / 255);
    EXPECT_EQ(pad.Rumbles()[2].low, 0);
}

}  // namespace
