/*
 * Drives a KnockBack component in a stepped test world and checks where the pushed character ends
 * up. Raising the character's hit event starts the push, later steps carry it on, and IsPushing
 * and the position tell how it ended. The fixture puts the character and the KnockBack on separate
 * nodes joined by SetActor; the last test does without it, to pass a node that cannot be pushed.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "characters/IKnockBackActor.h"
#include "characters/KnockBack.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/testing/TestWorld.h"

namespace {

// Something to push: it faces along its own forward and moves itself.
class Pushed : public engine::Component, public IKnockBackActor {
public:
    engine::NavMeshAgent* NavmeshAgent() override { return nullptr; }
    engine::Node& Actor() override { return GetNode(); }
    engine::Node& LocalBody() override { return GetNode(); }
    // Returned by reference, so the event a test raises through `hit` is the one handed out
    // through the interface.
    engine::Event<>& OnKnockBack() override { return hit; }

    engine::Event<> hit;
};

// A character at z = 10 facing +z, pushed 5 m back at a rate of 5 per second in frames of 0.02 s.
class KnockBackTest : public ::testing::Test {
protected:
    KnockBackTest() {
        character.SetPosition({0.f, 1.f, 10.f});
        knockBack.SetActor(character, 5.f, 5.f);
    }

    // The world must stay first: members initialise in this order, and the ones below are
    // references to what it creates.
    engine::testing::TestWorld world;
    engine::Node& character = world.CreateNode("Character");
    Pushed& pushed = character.AddComponent<Pushed>();
    KnockBack& knockBack = world.CreateNode("KnockBack").AddComponent<KnockBack>();
};

TEST_F(KnockBackTest, EasesBackAlongTheFacingAndEndsWithinAMetre) {
    world.Step();
    pushed.hit.Raise();
    EXPECT_TRUE(knockBack.IsPushing());
    EXPECT_LT(character.Position().z, 10.f) << "the first move comes with the hit";
    world.Step(60);
    EXPECT_FALSE(knockBack.IsPushing());
    const glm::vec3 at = character.Position();
    EXPECT_NEAR(at.x, 0.f, 1e-3f);
    // The end point is z = 10 - 5 = 5, so this and the next check bracket the resting place
    // between 5 and 5 + kArrivalDistance.
    EXPECT_LE(glm::distance(at, glm::vec3(0.f, 1.f, 5.f)), KnockBack::kArrivalDistance);
    EXPECT_GT(at.z, 5.f) << "it stops easing once within a metre";
}

TEST_F(KnockBackTest, AWallBehindEndsThePushOnTheFrameItGainsNothing) {
    auto& controller = character.AddComponent<engine::CharacterController>();
    // With this radius the centre can get no nearer the face than z = 8.5 + 0.5 = 9, which is 4 m
    // short of the end point at z = 5.
    controller.SetRadius(0.5f);
    controller.SetHeight(2.f);
    engine::Node& wall = world.CreateNode("Wall");
    wall.SetPosition({0.f, 1.f, 8.f});
    wall.AddComponent<engine::BoxCollider>().SetSize({10.f, 4.f, 1.f});  // its face at z = 8.5
    world.Step();
    pushed.hit.Raise();
    world.Step(30);
    EXPECT_FALSE(knockBack.IsPushing()) << "held 4 m short of its end point, it must not push for ever";
    EXPECT_GT(character.Position().z, 8.5f) << "the wall held it";
}

TEST_F(KnockBackTest, HitsDuringAPushAllEndTogether) {
    world.Step();
    pushed.hit.Raise();
    world.Step(3);
    // The second hit comes 3 frames, or 0.06 s, after the first, so that the two pushes overlap.
    pushed.hit.Raise();
    world.Step(80);
    EXPECT_FALSE(knockBack.IsPushing());
}

TEST(KnockBackAlone, WithoutAnActorItStaysPassive) {
    engine::testing::TestWorld world;
    // This node has no component implementing IKnockBackActor, and SetActor must cope with that.
    engine::Node& plain = world.CreateNode("Plain");
    KnockBack& knockBack = world.CreateNode("KnockBack").AddComponent<KnockBack>();
    knockBack.SetActor(plain, 5.f, 5.f);
    world.Step(2);
    EXPECT_FALSE(knockBack.IsPushing());
}

}  // namespace
