/*
 * Lets solid bodies meet and checks the enter, stay and exit callbacks on both sides, along with
 * the positions and velocities the solver leaves behind. Listeners are attached before the first
 * step, so their logs hold the whole contact from its first hit. Contacts with static ground,
 * between two dynamic balls and between a kinematic and a dynamic one are covered, as are bodies
 * created back to back.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using engine::ContactPhase;
using engine::RigidBody;

namespace physics_test {
namespace {

class SolidContactTest : public PhysicsTest {};

TEST_F(SolidContactTest, ABallLandingHitsOnceStaysWhileRestingAndExitsWhenLifted) {
    auto& ground = Ground();
    auto& groundEars = ground.GetNode().AddComponent<Listener>();
    RigidBody& ball = Ball("Ball", {0.f, 2.f, 0.f});
    auto& ballEars = ball.GetNode().AddComponent<Listener>();

    Step(100);

    ASSERT_EQ(ballEars.Count("hit-enter"), 1);
    EXPECT_EQ(groundEars.Count("hit-enter"), 1);
    EXPECT_EQ(ballEars.Count("hit-exit"), 0);
    // 1.5 m of free fall takes about 0.55 s: the hit comes near step 28.
    EXPECT_NEAR(ballEars.FirstStep("hit-enter"), 28, 3);
    // The hit step itself counts as enter and each later step as a stay: a hit at step 28 leaves
    // 72 stays out of 100 steps.
    EXPECT_EQ(ballEars.Count("hit-stay"), 100 - ballEars.FirstStep("hit-enter"));
    EXPECT_EQ(ballEars.heard.front().other, "Ground");
    EXPECT_NEAR(ball.GetNode().Position().y, 0.5f, 0.02f);

    // A reference into the listener's record, which the next callback overwrites, so these checks
    // must come before the next Step.
    const engine::Collision& seen = ballEars.lastCollision;
    EXPECT_EQ(seen.phase, ContactPhase::Stay);
    EXPECT_EQ(seen.collider, &ground);
    EXPECT_EQ(seen.rigidBody, nullptr);
    EXPECT_NEAR(seen.normal.y, 1.f, 1e-3f) << "from the ground towards the ball";
    EXPECT_NEAR(seen.point.y, 0.f, 0.02f);
    // Each side gets the normal pointing towards itself, so the ground sees the ball's normal
    // reversed.
    EXPECT_NEAR(groundEars.lastCollision.normal.y, -1.f, 1e-3f);
    EXPECT_EQ(groundEars.lastCollision.rigidBody, &ball);

    // Placed far above the ground instead of pushed, so the contact is gone at once and both exits
    // are due in the very next step.
    ball.GetNode().SetPosition({0.f, 5.f, 0.f});
    Step(1);
    EXPECT_EQ(ballEars.Count("hit-exit"), 1);
    EXPECT_EQ(groundEars.Count("hit-exit"), 1);
    EXPECT_EQ(ballEars.lastCollision.phase, ContactPhase::Exit);
}

TEST_F(SolidContactTest, TwoBallsMeetingHeadOnBothHearTheOther) {
    RigidBody& left = Ball("Left", {-2.f, 0.f, 0.f});
    RigidBody& right = Ball("Right", {2.f, 0.f, 0.f});
    for (RigidBody* body : {&left, &right}) {
        body->SetUseGravity(false);
    }
    // The surfaces start 3 m apart and close at 10 m/s, so they meet after about 0.3 s, or 15 of
    // the 30 steps.
    left.SetVelocity({5.f, 0.f, 0.f});
    right.SetVelocity({-5.f, 0.f, 0.f});
    auto& leftEars = left.GetNode().AddComponent<Listener>();
    auto& rightEars = right.GetNode().AddComponent<Listener>();

    Step(30);

    ASSERT_EQ(leftEars.Count("hit-enter"), 1);
    EXPECT_EQ(rightEars.Count("hit-enter"), 1);
    EXPECT_EQ(leftEars.heard.front().other, "Right");
    EXPECT_LT(left.Velocity().x, 1.f) << "the solver stopped or turned them";
    // Two radii of 0.5 keep the centres about 1 m apart; 0.9 leaves room for slight overlap.
    EXPECT_LT(left.GetNode().Position().x, right.GetNode().Position().x - 0.9f) << "they never pass through";
}

TEST_F(SolidContactTest, BodiesMadeOneRightAfterTheOtherStillCollide) {
    // Parts of one body never collide with each other; two bodies made back to back must not pass for one.
    for (int shift = 0; shift < 2; ++shift) {
        // The two rounds are 10 m apart in height, so each pair can meet just its own partner.
        engine::Node& left = Node("Left" + std::to_string(shift), {-2.f, 10.f * shift, 0.f});
        engine::Node& right = Node("Right" + std::to_string(shift), {2.f, 10.f * shift, 0.f});
        left.AddComponent<engine::SphereCollider>();
        right.AddComponent<engine::SphereCollider>();
        if (shift == 1) {
            Node("Spacer", {0.f, -50.f, 0.f});  // moves the next ids along by one
        }
        // The colliders exist already and the braces evaluate from left to right, so the two
        // bodies are made in direct succession, with nothing created between them.
        RigidBody* bodies[2] = {&left.AddComponent<RigidBody>(), &right.AddComponent<RigidBody>()};
        for (RigidBody* body : bodies) {
            body->SetUseGravity(false);
        }
        bodies[0]->SetVelocity({5.f, 0.f, 0.f});
        bodies[1]->SetVelocity({-5.f, 0.f, 0.f});
    }

    Step(30);

    for (int shift = 0; shift < 2; ++shift) {
        const float leftX = _test.GetScene().FindRoot("Left" + std::to_string(shift))->Position().x;
        const float rightX = _test.GetScene().FindRoot("Right" + std::to_string(shift))->Position().x;
        EXPECT_LT(leftX, rightX - 0.9f) << "shift " << shift;
    }
}

TEST_F(SolidContactTest, AKinematicBodyPushesADynamicOneAndStaticWallsDoNotReportToIt) {
    Ground();
    // At this height the pusher touches the ground's top from the start, so a report about the
    // ground would show up in its count.
    auto& pusher = KinematicBall("Pusher", {-3.f, 0.5f, 0.f});
    // Moves 0.05 m before each physics step, 3 m in 60 steps. The gap to the crate is 0.5 m, so
    // they meet after about 10 steps.
    pusher.GetNode().AddComponent<Mover>().move = [](engine::Node& n) {
        n.SetPosition(n.Position() + glm::vec3(0.05f, 0.f, 0.f));
    };
    auto& pusherEars = pusher.GetNode().AddComponent<Listener>();
    RigidBody& crate = Ball("Crate", {-1.5f, 0.5f, 0.f});

    Step(60);

    EXPECT_GT(crate.GetNode().Position().x, -0.5f) << "pushed along";
    EXPECT_EQ(pusherEars.Count("hit-enter"), 1) << "the crate only; the ground is static, as is the pusher";
    EXPECT_EQ(pusherEars.heard.front().other, "Crate");
}

}  // namespace
}  // namespace physics_test
