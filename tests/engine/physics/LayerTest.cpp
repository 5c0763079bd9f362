/*
 * Drops a ball on a ground box and tells from its height whether their layers let them collide.
 * Ignored pairs are set through static calls on engine::Physics while the layers sit on the nodes,
 * so either side can change on its own. The parameterised test sets both before the first step;
 * the other two change the matrix or the ball's layer once the ball rests, then step again to see
 * it fall.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

using engine::RigidBody;

namespace physics_test {
namespace {

class LayerTest : public PhysicsTest {};

// A ball on one layer dropped on the ground on another, with some pairs of layers ignored.
struct Drop {
    const char* name;
    int ballLayer;
    int groundLayer;
    std::vector<std::pair<int, int>> ignored;
    bool lands;
};

class LayerDropTest : public LayerTest, public ::testing::WithParamInterface<Drop> {};

TEST_P(LayerDropTest, TheMatrixDecidesWhetherTheBallLands) {
    const Drop& d = GetParam();
    for (const auto& [a, b] : d.ignored) {
        engine::Physics::IgnoreLayerCollision(a, b);
    }
    Ground().GetNode().SetLayer(d.groundLayer);
    RigidBody& ball = Ball("Ball", {0.f, 1.f, 0.f});
    ball.GetNode().SetLayer(d.ballLayer);
    auto& ears = ball.GetNode().AddComponent<Listener>();

    Step(50);

    // The ground's top is at y = 0, so a held ball rests with its centre near 0.5, while one that
    // falls through is metres below zero after 50 steps.
    EXPECT_EQ(ball.GetNode().Position().y > 0.f, d.lands);
    EXPECT_EQ(ears.Count("hit-enter"), d.lands ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pairs, LayerDropTest,
                         ::testing::Values(Drop{"NothingIgnored", 0, 0, {}, true},
                                           Drop{"PairIgnored", 3, 8, {{3, 8}}, false},
                                           Drop{"PairIgnoredInTheOtherOrder", 3, 8, {{8, 3}}, false},
                                           Drop{"OnlyOtherPairsIgnored", 3, 8, {{3, 9}, {2, 8}}, true},
                                           Drop{"ALayerWithItself", 5, 5, {{5, 5}}, false},
                                           Drop{"TheLastLayer", 31, 0, {{31, 1}}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerTest, IgnoringLayersLaterDropsARestingBallAndSilencesATrigger) {
    Ground().GetNode().SetLayer(2);
    RigidBody& ball = Ball("Ball", {0.f, 1.f, 0.f});
    ball.GetNode().SetLayer(4);
    auto& zone = TriggerBox("Zone", {0.f, 0.5f, 0.f}, glm::vec3(2.f));
    zone.GetNode().SetLayer(6);
    auto& zoneEars = zone.GetNode().AddComponent<Listener>();
    Step(60);
    ASSERT_NEAR(ball.GetNode().Position().y, 0.5f, 0.02f);
    ASSERT_EQ(zoneEars.Count("enter"), 1);

    // The ball rests at 0.5, inside the zone that spans y from -0.5 to 1.5, so both pairs are in
    // contact when they become ignored.
    engine::Physics::IgnoreLayerCollision(2, 4);
    engine::Physics::IgnoreLayerCollision(4, 6);
    Step(30);

    EXPECT_LT(ball.GetNode().Position().y, -1.f) << "the pair it rested on is gone";
    EXPECT_EQ(zoneEars.Count("exit"), 1);
    // Set as (4, 6) and asked as (6, 4): the order of a pair does not matter.
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(6, 4));
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(6, 2));
}

TEST_F(LayerTest, MovingANodeToAnIgnoredLayerTakesEffectAtTheNextStep) {
    engine::Physics::IgnoreLayerCollision(0, 7);
    Ground();
    RigidBody& ball = Ball("Ball", {0.f, 1.f, 0.f});
    Step(60);
    ASSERT_GT(ball.GetNode().Position().y, 0.f);

    ball.GetNode().SetLayer(7);
    Step(60);

    EXPECT_LT(ball.GetNode().Position().y, -1.f);
}

}  // namespace
}  // namespace physics_test
