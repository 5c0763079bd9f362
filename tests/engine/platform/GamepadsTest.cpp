/*
 * Follows a virtual controller from plugging in through rumble to unplugging, skipping where none
 * can be made.
 */
#include <gtest/gtest.h>

#include "engine/platform/Gamepads.h"
#include "engine/testing/VirtualGamepad.h"

namespace {

TEST(Gamepads, APluggedControllerIsOpenedRumbledAndClosedWhenUnplugged) {
    EXPECT_EQ(engine::Gamepads::Rumble(1000, 50), 0);  // none open: nobody to take it
    {
        engine::testing::VirtualGamepad pad;
        if (!pad.IsPlugged()) {
            GTEST_SKIP() << pad.Error();
        }
        // The controller counts as open once its plug event has been handled.
        pad.DeliverEvents();
        ASSERT_EQ(engine::Gamepads::OpenCount(), 1);
        EXPECT_EQ(engine::Gamepads::Rumble(30840, 40), 1);
        engine::Gamepads::StopRumble();
        // Stopping reaches the pad as a second rumble of strength zero.
        ASSERT_EQ(pad.Rumbles().size(), 2u);
        EXPECT_EQ(pad.Rumbles()[0].low, 30840);
        EXPECT_EQ(pad.Rumbles()[0].high, 30840);
        EXPECT_EQ(pad.Rumbles()[1].low, 0);
    }
    EXPECT_EQ(engine::Gamepads::OpenCount(), 0);
}

}  // namespace
