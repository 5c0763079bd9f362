/*
 * Checks both directions of the link between physics bodies and nodes: the simulation writes poses
 * to nodes, and poses set on nodes reach bodies and colliders. Pose changes are read back after
 * `Step`, which advances 0.02 s at a time; raycasts look at the simulation's own shapes, which a
 * node's position alone could not vouch for. The remaining tests cover forces, constraints, drag
 * and the kinematic switch.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

using engine::RigidBody;

namespace physics_test {
namespace {

class BodySyncTest : public PhysicsTest {};

TEST_F(BodySyncTest, FallingBodiesWriteTheirPoseBackToTheirNodes) {
    RigidBody& ball = Ball("Ball", {0.f, 10.f, 0.f});
    Step(50);  // one second of free fall: 9.81 / 2 m, less the first step's head start
    // The tolerance leaves room for stepwise integration: if speed is updated before position, 50
    // steps fall 5.003 m where the formula gives 4.905 m.
    EXPECT_NEAR(ball.GetNode().Position().y, 10.f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(ball.Velocity().y, -9.81f, 0.01f);
}

TEST_F(BodySyncTest, ANodeMovedByCodeCarriesItsBodyAndKeepsItsSpeed) {
    RigidBody& ball = Ball("Ball", {0.f, 0.f, 0.f});
    ball.SetUseGravity(false);
    ball.SetVelocity({1.f, 0.f, 0.f});
    Step(1);

    ball.GetNode().SetPosition({50.f, 0.f, 0.f});
    Step(1);

    EXPECT_NEAR(ball.GetNode().Position().x, 50.02f, 1e-4f) << "teleported, then one step at 1 m/s";
    EXPECT_NEAR(ball.Velocity().x, 1.f, 1e-4f);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({50.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, hit, 10.f));
    EXPECT_EQ(hit.rigidBody, &ball);
}

TEST_F(BodySyncTest, StaticCollidersAndChildNodesFollowTheirNodes) {
    auto& wall = StaticBox("Wall", {0.f, 0.f, 0.f}, glm::vec3(1.f));
    engine::Node& holder = Node("Holder", {0.f, 0.f, 0.f});
    engine::Node& hand = holder.CreateChild("Hand");
    hand.SetLocalPosition({0.f, 0.f, 5.f});
    auto& held = hand.AddComponent<engine::SphereCollider>();
    Step(1);

    wall.GetNode().SetPosition({0.f, 0.f, 30.f});
    holder.SetPosition({100.f, 0.f, 0.f});
    holder.SetRotation(
        glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f)));  // the hand swings to +x
    Step(1);

    engine::RaycastHit hit;
    EXPECT_TRUE(engine::Physics::Raycast({0.f, 5.f, 30.f}, {0.f, -1.f, 0.f}, hit, 10.f));
    EXPECT_EQ(hit.collider, &wall);
    // Nothing may stay behind at the wall's old place.
    EXPECT_FALSE(engine::Physics::Raycast({0.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, hit, 10.f));
    // Turning +z by 90 degrees about y gives +x, so the hand's local (0, 0, 5) lands at x = 100 +
    // 5.
    ASSERT_TRUE(engine::Physics::Raycast({105.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, hit, 10.f));
    EXPECT_EQ(hit.collider, &held);
}

TEST_F(BodySyncTest, ImpulsesForcesAndZeroingActOnVelocity) {
    RigidBody& ball = Ball("Ball", {0.f, 0.f, 0.f});
    ball.SetUseGravity(false);
    ball.SetMass(2.f);

    ball.AddImpulse({4.f, 0.f, 0.f});  // 4 N·s on 2 kg: 2 m/s at once
    EXPECT_NEAR(ball.Velocity().x, 2.f, 1e-5f);
    ball.AddForce({0.f, 0.f, 100.f});  // 100 N on 2 kg over one 0.02 s step: 1 m/s
    Step(1);
    EXPECT_NEAR(ball.Velocity().z, 1.f, 1e-4f);
    Step(1);
    EXPECT_NEAR(ball.Velocity().z, 1.f, 1e-4f) << "a force lasts one step";

    ball.AddTorque({0.f, 5.f, 0.f});
    Step(1);
    // Only the sign is checked, as the rate depends on the ball's inertia.
    EXPECT_GT(ball.AngularVelocity().y, 0.f);

    ball.SetVelocity(glm::vec3(0.f));
    ball.SetAngularVelocity(glm::vec3(0.f));
    // Taken here, since the impulse and the force have already carried the ball off the origin.
    const glm::vec3 before = ball.GetNode().Position();
    Step(5);
    EXPECT_EQ(ball.GetNode().Position(), before);
    EXPECT_EQ(ball.AngularVelocity(), glm::vec3(0.f));
}

TEST_F(BodySyncTest, FrozenAxesGravityOffAndDragDoWhatTheySay) {
    RigidBody& frozen = Ball("Frozen", {0.f, 5.f, 0.f});
    // Gravity stays on for this ball, so an unchanged height shows the freeze holding against both
    // gravity and the upward part of the impulse.
    frozen.SetConstraints(engine::kFreezePositionY | engine::kFreezeRotation);
    frozen.AddImpulse({1.f, 1.f, 0.f});
    frozen.AddTorque({0.f, 0.f, 10.f});
    RigidBody& floating = Ball("Floating", {10.f, 5.f, 0.f});
    floating.SetUseGravity(false);
    RigidBody& dragged = Ball("Dragged", {20.f, 5.f, 0.f});
    dragged.SetUseGravity(false);
    dragged.SetDrag(2.f);
    dragged.SetVelocity({10.f, 0.f, 0.f});

    Step(10);

    EXPECT_FLOAT_EQ(frozen.GetNode().Position().y, 5.f);
    EXPECT_GT(frozen.GetNode().Position().x, 0.1f);
    EXPECT_EQ(frozen.AngularVelocity(), glm::vec3(0.f));
    EXPECT_FLOAT_EQ(floating.GetNode().Position().y, 5.f);
    // Each step keeps 1 / (1 + 2 · 0.02) of the speed.
    EXPECT_NEAR(dragged.Velocity().x, 10.f * std::pow(1.f / 1.04f, 10.f), 1e-3f);

    // 0.2 s of fall is about 0.2 m, down to y = 4.8.
    floating.SetUseGravity(true);
    Step(10);
    EXPECT_LT(floating.GetNode().Position().y, 4.9f);
}

TEST_F(BodySyncTest, SwitchingToKinematicAndBackKeepsTheBodyWhereItIs) {
    Ground();
    RigidBody& ball = Ball("Ball", {0.f, 3.f, 0.f});
    Step(10);
    ball.SetKinematic(true);
    const glm::vec3 held = ball.GetNode().Position();
    Step(20);
    EXPECT_EQ(ball.GetNode().Position(), held) << "kinematic: only code moves it";

    ball.SetKinematic(false);
    // Two seconds: the drop takes less than one, and the ball then rests with its centre one
    // radius, 0.5 m, above the ground.
    Step(100);
    EXPECT_NEAR(ball.GetNode().Position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace physics_test
