/*
 * Moves colliders through trigger volumes step by step and checks which nodes hear enter, stay and
 * exit, on which step and from whom. A test places shapes with the fixture's helpers, puts
 * Listener components on the nodes of interest, advances the world with Step and then reads what
 * the listeners recorded. Movement comes either from a Mover callback that shifts a node once per
 * step or from SetPosition calls between single steps. The expected counts and step numbers are
 * exact, so a change in when overlaps are computed, relative to movement, shows up here.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::RigidBody;
using engine::SphereCollider;

namespace physics_test {
namespace {

class TriggerContactTest : public PhysicsTest {};

// A kinematic shape slides along x through a 2 m trigger box at the origin, 0.5 m per step, from
// x = -3.1: its centre is at -3.1 + 0.5·k during step k. It overlaps while |x| < 1 + half its width.
struct Crossing {
    const char* shape;
    // Reach along x from the centre: the radius of a sphere or capsule, half the edge of a box.
    float halfWidth;
    // First step, counted from 1, whose position overlaps the zone.
    long enterStep;
    // Steps strictly between enter and exit, so exitStep - enterStep - 1; for the first sphere 10
    // - 4 - 1 = 5.
    int stays;
    // First step that no longer overlaps: exit is heard there, not on the last step inside.
    long exitStep;
};

class CrossingTest : public TriggerContactTest, public ::testing::WithParamInterface<Crossing> {};

TEST_P(CrossingTest, EnterStayAndExitLandOnExactSteps) {
    const Crossing& c = GetParam();
    auto& zone = TriggerBox("Zone", {0.f, 0.f, 0.f}, glm::vec3(2.f));
    auto& zoneEars = zone.GetNode().AddComponent<Listener>();

    engine::Node& runner = Node("Runner", {-3.1f, 0.f, 0.f});
    const std::string shape = c.shape;
    if (shape == "sphere") {
        runner.AddComponent<SphereCollider>().SetRadius(c.halfWidth);
    } else if (shape == "box") {
        runner.AddComponent<BoxCollider>().SetSize(glm::vec3(2.f * c.halfWidth));
    } else {
        auto& capsule = runner.AddComponent<CapsuleCollider>();
        capsule.SetRadius(c.halfWidth);
        // The height does not widen the capsule along x, so the radius alone decides when it
        // crosses.
        capsule.SetHeight(1.6f);
    }
    // Kinematic, so gravity and contacts leave the path alone and the Mover's 0.5 m per step is
    // the whole motion.
    runner.AddComponent<RigidBody>().SetKinematic(true);
    runner.AddComponent<Mover>().move = [](engine::Node& n) {
        n.SetPosition(n.Position() + glm::vec3(0.5f, 0, 0));
    };
    auto& runnerEars = runner.AddComponent<Listener>();

    // Step 14 ends at x = 3.9, well past the zone, so a repeated enter or exit after leaving would
    // be counted too.
    Step(14);

    // Both partners must hear the same sequence, although only the runner has a body and only the
    // zone is a trigger.
    for (const Listener* ears : {&zoneEars, &runnerEars}) {
        EXPECT_EQ(ears->Count("enter"), 1);
        EXPECT_EQ(ears->FirstStep("enter"), c.enterStep);
        EXPECT_EQ(ears->Count("stay"), c.stays);
        // The enter step brings no stay of its own: a shape that enters on step 4 hears its first
        // stay on step 5.
        EXPECT_EQ(ears->FirstStep("stay"), c.enterStep + 1);
        EXPECT_EQ(ears->Count("exit"), 1);
        EXPECT_EQ(ears->FirstStep("exit"), c.exitStep);
        EXPECT_EQ(ears->Count("hit-enter"), 0) << "a trigger never reports a solid hit";
    }
    EXPECT_EQ(zoneEars.heard.front().other, "Runner");
    EXPECT_EQ(runnerEars.heard.front().other, "Zone");
}

// Centres per step: -2.6 -2.1 -1.6 -1.1 -0.6 -0.1 0.4 0.9 1.4 1.9 2.4 ...
INSTANTIATE_TEST_SUITE_P(Shapes, CrossingTest,
                         ::testing::Values(Crossing{"sphere", 0.5f, 4, 5, 10},  // in while |x| < 1.5
                                           Crossing{"box", 0.5f, 4, 5, 10},
                                           Crossing{"capsule", 0.35f, 4, 4, 9},   // in while |x| < 1.35
                                           Crossing{"sphere", 0.75f, 3, 6, 10}),  // in while |x| < 1.75
                         [](const auto& info) {
                             // GoogleTest needs unique names within a suite and two cases are
                             // spheres, so the index is appended: sphere0 and sphere3.
                             return std::string(info.param.shape) + std::to_string(info.index);
                         });

// Falling asleep must neither end the contact nor silence it. The zone spans y from -1 to 2, so
// the ball stays inside it from its start at y = 1 until it rests on the ground.
TEST_F(TriggerContactTest, ABodyAsleepInsideATriggerStillStays) {
    Ground();
    auto& zone = TriggerBox("Zone", {0.f, 0.5f, 0.f}, glm::vec3(3.f));
    auto& ears = zone.GetNode().AddComponent<Listener>();
    RigidBody& ball = Ball("Ball", {0.f, 1.f, 0.f});

    Step(400);  // eight seconds: long enough to come to rest and fall asleep

    // Without this check the test could pass with a ball that is still awake, which would prove
    // nothing about sleep.
    EXPECT_TRUE(ball.IsSleeping());
    EXPECT_EQ(ears.Count("enter"), 1);
    EXPECT_EQ(ears.Count("exit"), 0);
    // One stay for each step after the enter: entering on step 1 leaves 399 of the 400.
    EXPECT_EQ(ears.Count("stay"), 400 - ears.FirstStep("enter"));
}

// The three boxes do overlap: Zone covers x from -1 to 1, Wall 0 to 1 and OtherZone -1 to 0.
// Silence therefore comes from none of them having a body or moving, not from distance.
TEST_F(TriggerContactTest, StaticShapesAndTriggersWithoutABodyHearNothingOfEachOther) {
    TriggerBox("Zone", {0.f, 0.f, 0.f}, glm::vec3(2.f)).GetNode().AddComponent<Listener>();
    auto& wall = StaticBox("Wall", {0.5f, 0.f, 0.f}, glm::vec3(1.f));
    auto& otherZone = TriggerBox("OtherZone", {-0.5f, 0.f, 0.f}, glm::vec3(1.f));
    auto& wallEars = wall.GetNode().AddComponent<Listener>();
    auto& zoneEars = otherZone.GetNode().AddComponent<Listener>();

    Step(5);

    EXPECT_TRUE(wallEars.heard.empty());
    EXPECT_TRUE(zoneEars.heard.empty());
}

// A compound body with a solid child and a trigger child. Each phase places the root so that just
// one child overlaps the zone, which shows whose listener is told: the child's own node and the
// node with the body, but not a sibling.
TEST_F(TriggerContactTest, ChildCollidersReportToTheirNodeAndToTheBodysNode) {
    auto& zone = TriggerBox("Zone", {0.f, 0.f, 0.f}, glm::vec3(2.f));
    auto& zoneEars = zone.GetNode().AddComponent<Listener>();

    engine::Node& root = Node("Cart", {-5.f, 0.f, 0.f});
    auto& body = root.AddComponent<RigidBody>();
    body.SetKinematic(true);
    auto& bodyEars = root.AddComponent<Listener>();
    engine::Node& wheel = root.CreateChild("Wheel");
    wheel.AddComponent<SphereCollider>().SetRadius(0.3f);
    auto& wheelEars = wheel.AddComponent<Listener>();
    engine::Node& sensor = root.CreateChild("Sensor");
    sensor.SetLocalPosition({3.f, 0.f, 0.f});  // rides 3 m ahead of the cart
    auto& sensorBox = sensor.AddComponent<BoxCollider>();
    sensorBox.SetTrigger(true);
    sensorBox.SetSize(glm::vec3(0.5f));

    // The cart starts at x = -5, which puts the sensor at -2 and the wheel at -5, both outside the
    // zone, so later enters are caused by the moves alone.
    Step(1);
    EXPECT_EQ(body.ColliderCount(), 1u) << "the wheel is part of the body's shape, the trigger is not";
    // Being left out of the body's shape does not detach the trigger; it still knows the body
    // above it.
    EXPECT_EQ(sensorBox.AttachedRigidBody(), &body);

    root.SetPosition({-2.f, 0.f, 0.f});  // the sensor reaches x = 1: inside the zone; the wheel is not
    Step(1);
    EXPECT_EQ(zoneEars.Count("enter"), 1);
    // The zone is told the node that holds the collider, not the node that holds the body.
    EXPECT_EQ(zoneEars.heard.back().other, "Sensor");
    EXPECT_EQ(bodyEars.Count("enter"), 1) << "the body's node hears its child trigger";
    EXPECT_EQ(wheelEars.Count("enter"), 0);

    root.SetPosition({0.f, 0.f, 0.f});  // now the wheel is inside and the sensor (at x = 3) left
    Step(1);
    EXPECT_EQ(wheelEars.Count("enter"), 1);
    EXPECT_EQ(wheelEars.heard.back().other, "Zone");
    // One enter from the sensor in the previous step and one from the wheel now; the single exit
    // is the sensor's.
    EXPECT_EQ(bodyEars.Count("enter"), 2);
    EXPECT_EQ(bodyEars.Count("exit"), 1);
    EXPECT_EQ(zoneEars.Count("exit"), 1);
}

// The 3 m trigger fully encloses the 0.5 m solid sphere on the same node, so only their shared
// body keeps the pair from being reported. Gravity is off to keep the unit in place.
TEST_F(TriggerContactTest, ATriggerOnABodyIgnoresThatBodysOwnShapes) {
    engine::Node& root = Node("Unit", {0.f, 0.f, 0.f});
    root.AddComponent<SphereCollider>().SetRadius(0.5f);
    auto& range = root.AddComponent<SphereCollider>();
    range.SetTrigger(true);
    range.SetRadius(3.f);
    root.AddComponent<RigidBody>().SetUseGravity(false);
    auto& ears = root.AddComponent<Listener>();

    Step(3);

    EXPECT_TRUE(ears.heard.empty());
}

// Two trigger spheres share one node and one listener, so the listener can tell them apart only by
// the own collider passed with each call.
TEST_F(TriggerContactTest, EachOwnVolumeReportsItsContactApart) {
    engine::Node& unit = Node("Unit", {0.f, 0.f, 0.f});
    auto& body = unit.AddComponent<SphereCollider>();
    body.SetTrigger(true);
    body.SetRadius(0.5f);
    auto& range = unit.AddComponent<SphereCollider>();
    range.SetTrigger(true);
    range.SetRadius(2.f);
    auto& ears = unit.AddComponent<Listener>();
    RigidBody& visitor = KinematicBall("Visitor", {4.f, 0.f, 0.f}, 0.25f);
    Step(1);

    // Reach is the sum of the radii: 2 + 0.25 = 2.25 for the range and 0.5 + 0.25 = 0.75 for the
    // body. At a distance of 1.5 only the range overlaps; at 0.5 both do.
    visitor.GetNode().SetPosition({1.5f, 0.f, 0.f});  // inside the range only
    Step(1);
    visitor.GetNode().SetPosition({0.5f, 0.f, 0.f});  // inside both
    Step(1);
    visitor.GetNode().SetPosition({4.f, 0.f, 0.f});  // out of both
    Step(1);

    std::vector<std::pair<std::string, const engine::Collider*>> heard;
    for (const Heard& h : ears.heard) {
        EXPECT_EQ(h.other, "Visitor");
        heard.emplace_back(h.what, h.own);
    }
    using Call = std::pair<std::string, const engine::Collider*>;
    // The order counts as well: within step 3 the new enter comes before the running stay, and in
    // step 4 the exits arrive as body, then range.
    EXPECT_EQ(heard, (std::vector<Call>{{"enter", &range},  // step 2
                                        {"enter", &body},
                                        {"stay", &range},  // step 3
                                        {"exit", &body},
                                        {"exit", &range}}));
}

// A collider with no body on a node that code moves: static until then, moving from its first move
// after a step on, so that static colliders and trigger volumes hear it.
struct MovedByCode {
    const char* name;
    bool movingIsTrigger;
    bool standingIsTrigger;
    bool viaParent;  // the collider sits on a child of the node that is moved
};

class MovedByCodeTest : public TriggerContactTest, public ::testing::WithParamInterface<MovedByCode> {};

TEST_P(MovedByCodeTest, PairsWithWhatStandsStill) {
    const MovedByCode& c = GetParam();
    auto& standing = StaticBox("Standing", {0.f, 0.f, 0.f}, glm::vec3(2.f));
    // The same box serves as solid or trigger, so the cases differ only in these flags; at least
    // one side is a trigger in each of them.
    standing.SetTrigger(c.standingIsTrigger);
    auto& standingEars = standing.GetNode().AddComponent<Listener>();
    engine::Node& mover = Node("Mover", {5.f, 0.f, 0.f});
    // With viaParent the Mover shifts only the parent, and the collider's world position changes
    // without its own node being touched.
    engine::Node& holder = c.viaParent ? mover.CreateChild("Hand") : mover;
    auto& shape = holder.AddComponent<SphereCollider>();
    shape.SetTrigger(c.movingIsTrigger);
    auto& moverEars = holder.AddComponent<Listener>();
    mover.AddComponent<Mover>().move = [](engine::Node& n) {
        n.SetPosition(n.Position() - glm::vec3(1.f, 0, 0));
    };

    Step(8);  // centres 4, 3 ... -3: in while |x| < 1.5, from step 4 to step 6

    EXPECT_EQ(standingEars.Count("enter"), 1);
    // Step 3 has the centre at x = 2, outside 1.5, and step 4 at x = 1, inside. Step 6 at -1 is
    // the last one inside, so exit falls on step 7 at -2.
    EXPECT_EQ(standingEars.FirstStep("enter"), 4);
    EXPECT_EQ(standingEars.Count("exit"), 1);
    EXPECT_EQ(standingEars.FirstStep("exit"), 7);
    EXPECT_EQ(moverEars.Count("enter"), 1);
    EXPECT_EQ(moverEars.heard.front().other, "Standing");
    EXPECT_EQ(moverEars.heard.front().own, &shape);
}

INSTANTIATE_TEST_SUITE_P(Cases, MovedByCodeTest,
                         ::testing::Values(MovedByCode{"SolidIntoTrigger", false, true, false},
                                           MovedByCode{"TriggerOverSolid", true, false, false},
                                           MovedByCode{"TriggerIntoTrigger", true, true, false},
                                           MovedByCode{"ChildOfAMovedNode", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
