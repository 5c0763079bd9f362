/*
 * Checks that a node with AutoDeactivate switches itself off once its delay has passed, and that
 * returning it by hand puts it into its pool if it has one. Time advances solely through
 * world.Step.
 */
#include <gtest/gtest.h>

#include "engine/content/TemplateRef.h"
#include "engine/testing/TestWorld.h"
#include "presentation/AutoDeactivate.h"
#include "presentation/Pool.h"

namespace {

// Frames of 0.25 s, a binary fraction, so that the sums of frame times are exact.
class AutoDeactivateTest : public ::testing::Test {
protected:
    // Declared first because the node and the timer below are references into this world.
    engine::testing::TestWorld world{{}, 0.25f};
    engine::Node& shot = world.CreateNode("Shot");
    AutoDeactivate& timer = shot.AddComponent<AutoDeactivate>();
};

TEST_F(AutoDeactivateTest, GoesAfterTheFirstFrameThatPassesTheDelayAndCountsAfreshWhenShownAgain) {
    world.Step(4);  // exactly 1 s: not yet past the default delay
    EXPECT_TRUE(shot.IsActiveSelf());
    world.Step();
    EXPECT_FALSE(shot.IsActiveSelf());
    shot.SetActive(true);
    world.Step(4);
    EXPECT_TRUE(shot.IsActiveSelf()) << "the count started over on activation";
}

TEST_F(AutoDeactivateTest, ReturningGoesBackToThePoolOrWithoutOneOnlyDeactivates) {
    world.Step();
    timer.ReturnToPool();
    EXPECT_FALSE(shot.IsActiveSelf());

    engine::Node& idle = world.CreateNode("Idle");
    // The pool starts with no elements and cannot grow, so the node it hands out at the end can
    // only be the one that was returned.
    Pool pool(false, engine::TemplateRef(), 0, idle);
    shot.SetActive(true);
    timer.SetCurrentPool(&pool);
    timer.ReturnToPool();
    EXPECT_FALSE(shot.IsActiveSelf());
    EXPECT_EQ(pool.IdleCount(), 1u);
    EXPECT_EQ(shot.Parent(), &idle);
    EXPECT_EQ(pool.GetElement(), &shot);
}

}  // namespace
