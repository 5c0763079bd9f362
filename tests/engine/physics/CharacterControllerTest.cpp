/*
 * Walks capsule characters over ground, walls, ramps, steps and triggers and checks where they end
 * up. A test builds its obstacles, places a character by its feet and calls `Walk`, which makes
 * one `Move` per fixed step. The distance asked for is the step vector times the step count, and
 * the checks compare it with what was reached. Two parameterised suites bracket the slope limit
 * and the step offset with values on both sides.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"

using engine::CharacterController;

namespace physics_test {
namespace {

// A 2 m tall, 0.5 m radius capsule standing with its feet at the node, on a wide ground whose top is
// y = 0, walked by `Walk` once per fixed step with gravity on.
class CharacterControllerTest : public PhysicsTest {
protected:
    CharacterControllerTest() { Ground(); }

    CharacterController& Character(const glm::vec3& feet) {
        engine::Node& node = Node("Character", feet);
        auto& controller = node.AddComponent<CharacterController>();
        // The node marks the feet, so the middle of the 2 m capsule lies 1 m above it.
        controller.SetCenter({0.f, 1.f, 0.f});
        controller.SetUseGravity(true);
        return controller;
    }

    // `perStep` is in metres per 0.02 s step, so 0.05 means 2.5 m/s. Each call adds a new `Mover`
    // and empties its callback at the end; otherwise an earlier walk would go on moving the
    // character during the next one.
    void Walk(CharacterController& controller, const glm::vec3& perStep, int steps) {
        auto& mover = controller.GetNode().AddComponent<Mover>();
        mover.move = [&controller, perStep](engine::Node&) { controller.Move(perStep); };
        Step(steps);
        mover.move = nullptr;
    }

    // A ramp of triangles rising along +x from x = 1 at `degrees`, 4 m wide and 6 m long (on the level).
    void Ramp(float degrees) {
        const float top = 6.f * std::tan(glm::radians(degrees));
        // The vertex order gives both triangles a right-hand normal that points up and back
        // towards -x, the side the walker comes from. Keep it when changing the corners, as the
        // reverse order turns the faces over.
        Node("Ramp", {0.f, 0.f, 0.f})
            .AddComponent<engine::MeshCollider>()
            .SetTriangles({{1, 0, -2}, {1, 0, 2}, {7, top, 2}, {7, top, -2}}, {0, 1, 2, 0, 2, 3});
    }
};

TEST_F(CharacterControllerTest, StandsGroundedAndFallsWhenThereIsNothingBelow) {
    CharacterController& standing = Character({0.f, 0.f, 0.f});
    Walk(standing, glm::vec3(0.f), 5);
    EXPECT_TRUE(standing.IsGrounded());
    EXPECT_NEAR(standing.GetNode().Position().y, 0.f, 0.05f);

    standing.GetNode().SetPosition({0.f, 3.f, 0.f});
    Walk(standing, glm::vec3(0.f), 10);  // 0.2 s: about 0.2 m down, still in the air
    EXPECT_FALSE(standing.IsGrounded());
    EXPECT_LT(standing.Velocity().y, -1.f);
    // `FallSpeed` counts downwards as positive, unlike `Velocity().y`: 0.2 s of gravity gives
    // about 1.96 m/s.
    EXPECT_GT(standing.FallSpeed(), 1.5f);
    Walk(standing, glm::vec3(0.f), 60);
    EXPECT_TRUE(standing.IsGrounded());
    EXPECT_NEAR(standing.GetNode().Position().y, 0.f, 0.05f);
    EXPECT_EQ(standing.FallSpeed(), 0.f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallItWalksInto) {
    StaticBox("Wall", {2.f, 2.f, 0.f}, {1.f, 4.f, 40.f});  // its face at x = 1.5
    CharacterController& walker = Character({0.f, 0.f, 0.f});

    // Asks for 4 m along both x and z. The wall runs from z = -20 to 20, so it does not end on the
    // way.
    Walk(walker, {0.1f, 0.f, 0.1f}, 40);

    const glm::vec3 at = walker.GetNode().Position();
    EXPECT_NEAR(at.x, 1.f, 0.05f) << "stopped by the wall, one radius off its face";
    EXPECT_GT(at.z, 3.5f) << "but went on along it";
    EXPECT_TRUE(walker.Flags() & engine::kCollidedSides);
    EXPECT_TRUE(walker.IsGrounded());
}

struct Slope {
    const char* name;
    float degrees;
    bool climbs;
};

class SlopeTest : public CharacterControllerTest, public ::testing::WithParamInterface<Slope> {};

TEST_P(SlopeTest, WalksUpSlopesWithinTheLimitOnly) {
    Ramp(GetParam().degrees);
    CharacterController& walker = Character({0.f, 0.f, 0.f});
    // The table of cases rests on this limit: 35 degrees must pass and 55 must not.
    ASSERT_EQ(walker.SlopeLimit(), 45.f);

    Walk(walker, {0.05f, 0.f, 0.f}, 80);  // 4 m of walking

    const glm::vec3 at = walker.GetNode().Position();
    if (GetParam().climbs) {
        // Without any loss the walker gets to x = 4, which is 3 m past the foot of the ramp, where
        // the 20 degree one is 1.09 m high. The bounds leave room for distance lost in climbing.
        EXPECT_GT(at.y, 0.8f);
        EXPECT_GT(at.x, 2.5f);
        EXPECT_TRUE(walker.IsGrounded());
    } else {
        EXPECT_LT(at.y, walker.StepOffset() + 0.05f) << "no higher than a step";
        EXPECT_LT(at.x, 1.2f);
    }
}

// The last argument names each case in the test's output. gtest wants such names unique and made
// of letters and digits, so a bare "0.25" would not do for a height.
INSTANTIATE_TEST_SUITE_P(Angles, SlopeTest,
                         ::testing::Values(Slope{"Degrees20", 20.f, true}, Slope{"Degrees35", 35.f, true},
                                           Slope{"Degrees55", 55.f, false}, Slope{"Degrees70", 70.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Ledge {
    const char* name;
    float height;
    bool climbs;
};

class StepTest : public CharacterControllerTest, public ::testing::WithParamInterface<Ledge> {};

TEST_P(StepTest, ClimbsStepsUpToTheStepOffset) {
    const float height = GetParam().height;
    StaticBox("Step", {3.f, height / 2.f, 0.f}, {2.f, height, 4.f});  // from x = 2 to 4
    CharacterController& walker = Character({0.f, 0.f, 0.f});
    ASSERT_FLOAT_EQ(walker.StepOffset(), 0.3f);

    Walk(walker, {0.05f, 0.f, 0.f}, 50);  // to x = 2.5 if nothing stops it

    const glm::vec3 at = walker.GetNode().Position();
    if (GetParam().climbs) {
        EXPECT_NEAR(at.y, height, 0.05f);
        EXPECT_GT(at.x, 2.3f);
        EXPECT_TRUE(walker.IsGrounded());
    } else {
        EXPECT_NEAR(at.y, 0.f, 0.05f);
        // The face is at x = 2 and the radius is 0.5.
        EXPECT_NEAR(at.x, 1.5f, 0.05f) << "against the step's face";
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, StepTest,
                         ::testing::Values(Ledge{"Cm10", 0.1f, true}, Ledge{"Cm25", 0.25f, true},
                                           Ledge{"Cm40", 0.4f, false}, Ledge{"Cm100", 1.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterControllerTest, TeleportsWhileDisabledAndIgnoresMovesMeanwhile) {
    CharacterController& walker = Character({0.f, 0.f, 0.f});
    Walk(walker, glm::vec3(0.f), 2);

    walker.SetEnabled(false);
    EXPECT_EQ(walker.Move({5.f, 0.f, 0.f}), engine::kCollidedNone);
    // Compares y with itself, so that only x and z count: the resting height may be slightly off
    // 0.
    EXPECT_EQ(walker.GetNode().Position(), glm::vec3(0.f, walker.GetNode().Position().y, 0.f));
    walker.GetNode().SetPosition({10.f, 0.f, 10.f});
    walker.SetEnabled(true);
    Walk(walker, {0.f, 0.f, 0.1f}, 10);

    EXPECT_NEAR(walker.GetNode().Position().x, 10.f, 1e-4f);
    // Ten steps of 0.1 m from the new z = 10; a start from the old place would end near 1.
    EXPECT_NEAR(walker.GetNode().Position().z, 11.f, 0.02f);
}

TEST_F(CharacterControllerTest, TriggersHearItAndDynamicBodiesStopIt) {
    auto& zone = TriggerBox("Zone", {3.f, 1.f, 0.f}, {1.f, 2.f, 4.f});
    auto& ears = zone.GetNode().AddComponent<Listener>();
    // The two walks run in separate lanes: the zone reaches only to z = 2, so the character at z =
    // 6 never enters it. Crate and capsule both have a radius of 0.5, so they meet at x = 2.
    Ball("Crate", {3.f, 0.5f, 6.f}, 0.5f).SetMass(50.f);
    CharacterController& walker = Character({0.f, 0.f, 0.f});
    CharacterController& other = Character({0.f, 0.f, 6.f});

    Walk(walker, {0.05f, 0.f, 0.f}, 60);
    Walk(other, {0.05f, 0.f, 0.f}, 60);

    EXPECT_EQ(ears.Count("enter"), 1);
    EXPECT_EQ(ears.heard.front().other, "Character");
    EXPECT_NEAR(walker.GetNode().Position().x, 3.f, 0.02f) << "a trigger is no obstacle";
    EXPECT_LT(other.GetNode().Position().x, 2.1f) << "the crate at x = 3 is one";
}

// A character as the game builds one: the controller, a solid capsule of its own, a detection range,
// and a solid shield on a child ahead of it. None of them stops its moves or is a contact of its own,
// while a static zone it stands in from the start hears its range at once.
TEST_F(CharacterControllerTest, ItsOwnVolumesNeitherStopItNorTouchIt) {
    auto& zone = TriggerBox("Zone", {0.f, 1.f, 0.f}, glm::vec3(1.f));
    auto& zoneEars = zone.GetNode().AddComponent<Listener>();
    CharacterController& walker = Character({0.f, 0.f, 0.f});
    engine::Node& node = walker.GetNode();
    auto& capsule = node.AddComponent<engine::CapsuleCollider>();
    capsule.SetCenter({0.f, 1.f, 0.f});
    auto& range = node.AddComponent<engine::SphereCollider>();
    range.SetTrigger(true);
    range.SetRadius(3.f);
    engine::Node& shield = node.CreateChild("Shield");
    // Spans x = 0.7 to 0.9: ahead of the 0.5 m capsule, so it would block the walk if it counted,
    // yet beyond the zone's edge at 0.5, so it adds no enter to the three expected below.
    shield.SetLocalPosition({0.8f, 1.f, 0.f});
    shield.AddComponent<engine::BoxCollider>().SetSize({0.2f, 1.f, 1.f});
    auto& ears = node.AddComponent<Listener>();

    Step(1);
    EXPECT_EQ(zoneEars.Count("enter"), 3) << "the controller, its capsule and its range, before any move";
    Walk(walker, {0.05f, 0.f, 0.f}, 40);

    EXPECT_NEAR(node.Position().x, 2.f, 0.02f) << "its own shapes are no obstacle";
    // An empty list would let the loop pass without checking anything.
    ASSERT_FALSE(ears.heard.empty());
    for (const Heard& heard : ears.heard) {
        EXPECT_NE(heard.other, "Character") << heard.what;
        EXPECT_NE(heard.other, "Shield") << heard.what;
    }
}

}  // namespace
}  // namespace physics_test
