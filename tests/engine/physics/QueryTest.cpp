/*
 * Fires rays, ground probes, sphere casts and sphere overlaps at a fixed row of boxes along +x and
 * checks which collider is found, how far away and with what normal. The fixture builds the row in
 * its constructor; tests that need other shapes place them off to the side in z, or add a ball to
 * the row. The queries run without a single physics step, so they also rely on new colliders being
 * found as soon as they are made.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

using engine::kAllLayers;
using engine::Physics;
using engine::QueryTriggers;
using engine::RaycastHit;

namespace physics_test {
namespace {

// Along +x from the origin: a trigger at x = 5 (layer 1), a wall at x = 10 (layer 2), a far wall at
// x = 990 (layer 3); everything 2 m across.
class QueryTest : public PhysicsTest {
protected:
    QueryTest() {
        // Each box is 2 m across, so a ray from the origin meets the near faces at x = 4, 9 and
        // 989, one metre before the centres.
        TriggerBox("Zone", {5.f, 0.f, 0.f}, glm::vec3(2.f)).GetNode().SetLayer(1);
        StaticBox("Wall", {10.f, 0.f, 0.f}, glm::vec3(2.f)).GetNode().SetLayer(2);
        StaticBox("FarWall", {990.f, 0.f, 0.f}, glm::vec3(2.f)).GetNode().SetLayer(3);
    }
};

// One ray along +x, with its filters and reach, and what it should find.
struct Ray {
    const char* name;
    engine::LayerMask mask;
    QueryTriggers triggers;
    float maxDistance;
    const char* expected;  // the nearest node hit, or "" for nothing
    float distance;
};

class RayTest : public QueryTest, public ::testing::WithParamInterface<Ray> {};

TEST_P(RayTest, NearestAndAnyHitHonourMaskTriggersAndLength) {
    const Ray& r = GetParam();
    RaycastHit hit;
    // The direction has length 2 on purpose: distances must still come out in metres, 9 to the
    // wall and not 4.5, and the reach must not double. The any-hit ray below uses a unit direction
    // and has to agree.
    const bool found =
        Physics::Raycast({0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, hit, r.maxDistance, r.mask, r.triggers);
    const bool any = Physics::RaycastAny({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, r.maxDistance, r.mask, r.triggers);

    EXPECT_EQ(any, found);
    ASSERT_EQ(found, std::string(r.expected) != "");
    if (found) {
        EXPECT_EQ(hit.collider->GetNode().Name(), r.expected);
        // Grows with distance: about 0.001 at the near wall and about 0.011 at 989 m.
        const float tolerance = 1e-3f + 1e-5f * r.distance;  // floats a kilometre out
        EXPECT_NEAR(hit.distance, r.distance, tolerance);
        EXPECT_NEAR(hit.point.x, r.distance, tolerance);
        EXPECT_NEAR(hit.normal.x, -1.f, 1e-4f) << "facing the ray";
        // The boxes have no RigidBody on them, so a hit reports none.
        EXPECT_EQ(hit.rigidBody, nullptr);
    }
}

// The mask has one bit for each layer, and a collider must pass both the mask and the trigger
// setting: the zone's own bit does not help while triggers are ignored. A reach of 8.9 ends 0.1 m
// before the wall's face at 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayTest,
    ::testing::Values(Ray{"PastATrigger", kAllLayers, QueryTriggers::Ignore, 100.f, "Wall", 9.f},
                      Ray{"IntoATrigger", kAllLayers, QueryTriggers::Collide, 100.f, "Zone", 4.f},
                      Ray{"MaskOfTheTrigger", 1u << 1, QueryTriggers::Collide, 100.f, "Zone", 4.f},
                      Ray{"MaskOfAnIgnoredTrigger", 1u << 1, QueryTriggers::Ignore, 100.f, "", 0.f},
                      Ray{"TooShortForTheFarWall", 1u << 3, QueryTriggers::Ignore, 100.f, "", 0.f},
                      Ray{"AKilometreLong", 1u << 3, QueryTriggers::Ignore, 1000.f, "FarWall", 989.f},
                      Ray{"EndingShortOfTheWall", kAllLayers, QueryTriggers::Ignore, 8.9f, "", 0.f},
                      Ray{"EmptyMask", 0u, QueryTriggers::Collide, 1000.f, "", 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

// The body sits on the parent and the colliders on its children, so a hit must name the child that
// was struck and still lead to the parent's body.
TEST_F(QueryTest, RaysNameTheChildColliderOfABodyAndItsBody) {
    engine::Node& cart = Node("Cart", {0.f, 0.f, 20.f});
    auto& body = cart.AddComponent<engine::RigidBody>();
    body.SetKinematic(true);
    engine::Node& left = cart.CreateChild("Left");
    left.SetLocalPosition({-1.f, 0.f, 0.f});
    left.AddComponent<engine::SphereCollider>().SetRadius(0.4f);
    engine::Node& right = cart.CreateChild("Right");
    right.SetLocalPosition({1.f, 0.f, 0.f});
    auto& rightBox = right.AddComponent<engine::BoxCollider>();
    rightBox.SetSize(glm::vec3(0.8f));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.f, 5.f, 20.f}, {0.f, -1.f, 0.f}, hit));
    EXPECT_EQ(hit.collider, &rightBox);
    EXPECT_EQ(hit.rigidBody, &body);
    // The box is 0.8 m high around y = 0, so its top is at 0.4 and the ray from 5 travels 4.6.
    EXPECT_NEAR(hit.distance, 4.6f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-1.f, 5.f, 20.f}, {0.f, -1.f, 0.f}, hit));
    EXPECT_EQ(hit.collider->GetNode().Name(), "Left");
    // The left sphere ends at x = -0.6 and the right box begins at 0.6, so a ray down x = 0 passes
    // between them.
    EXPECT_FALSE(Physics::Raycast({0.f, 5.f, 20.f}, {0.f, -1.f, 0.f}, hit)) << "between the two";
}

TEST_F(QueryTest, GroundProbesFindWhatStandsBelowOnTriangles) {
    engine::Node& floor = Node("Floor", {0.f, 0.f, -30.f});
    auto& mesh = floor.AddComponent<engine::MeshCollider>();
    // A 10 m square with its far half raised into a ramp: up 2 m from z = 0 to z = 5.
    mesh.SetTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 0}, {-5, 0, 0}, {5, 2, 5}, {-5, 2, 5}},
                      {0, 3, 2, 0, 2, 1, 3, 5, 4, 3, 4, 2});

    RaycastHit hit;
    ASSERT_TRUE(Physics::ProbeGround({0.f, 3.f, -32.f}, hit, 10.f));
    EXPECT_EQ(hit.collider, &mesh);
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    // World z = -27.5 is local 2.5, half way along the 5 m ramp, where the surface is 1 m high.
    ASSERT_TRUE(Physics::ProbeGround({0.f, 3.f, -27.5f}, hit, 10.f));
    EXPECT_NEAR(hit.point.y, 1.f, 1e-3f) << "half way up the ramp";
    // The ramp rises 2 over 5, so its unit normal is about (0, 0.93, -0.37).
    EXPECT_LT(hit.normal.z, -0.3f) << "tilted back, the ramp rising along +z";
    // The ramp is 2 m below the probe, beyond a reach of 1.5.
    EXPECT_FALSE(Physics::ProbeGround({0.f, 3.f, -27.5f}, hit, 1.5f)) << "out of reach";
    EXPECT_FALSE(Physics::ProbeGround({20.f, 3.f, -30.f}, hit, 10.f)) << "off the edge";
}

TEST_F(QueryTest, SphereCastsStopWhereTheSphereTouches) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0.f, 0.f, 0.f}, 0.5f, {1.f, 0.f, 0.f}, hit, 100.f));
    EXPECT_EQ(hit.collider->GetNode().Name(), "Wall");
    // The distance is how far the centre travels: it stops one radius before the face at 9, while
    // the reported point lies on the face itself.
    EXPECT_NEAR(hit.distance, 8.5f, 0.02f);
    EXPECT_NEAR(hit.point.x, 9.f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);
    // The wall's top is at y = 1. At 1.4 the sphere reaches down to 0.9 and catches the edge; at
    // 1.6, in the last check, it reaches down to 1.1 and passes over.
    ASSERT_TRUE(Physics::SphereCast({0.f, 1.4f, 0.f}, 0.5f, {1.f, 0.f, 0.f}, hit, 100.f))
        << "a ray would miss";
    ASSERT_TRUE(Physics::SphereCast({0.f, 0.f, 0.f}, 0.5f, {1.f, 0.f, 0.f}, hit, 100.f, kAllLayers,
                                    QueryTriggers::Collide));
    EXPECT_EQ(hit.collider->GetNode().Name(), "Zone");
    EXPECT_FALSE(Physics::SphereCast({0.f, 1.6f, 0.f}, 0.5f, {1.f, 0.f, 0.f}, hit, 100.f));
}

TEST_F(QueryTest, OverlapSphereListsEachColliderOnce) {
    engine::RigidBody& ball = Ball("Ball", {7.5f, 0.f, 0.f});
    ball.SetUseGravity(false);
    std::vector<engine::Collider*> found;

    // The query spans x from 5.5 to 9.5, which overlaps the zone ending at 6, the ball at 7.5 and
    // the wall starting at 9.
    EXPECT_EQ(Physics::OverlapSphere({7.5f, 0.f, 0.f}, 2.f, found, kAllLayers, QueryTriggers::Collide), 3u);
    // Sorted, so that the checks do not depend on the order in which the query lists colliders.
    auto names = [&found] {
        std::vector<std::string> out;
        for (auto* c : found) {
            out.push_back(c->GetNode().Name());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Ball", "Wall", "Zone"}));

    // Emptied between queries, so that the names come from the latest one whether or not a query
    // clears the list itself.
    found.clear();
    EXPECT_EQ(Physics::OverlapSphere({7.5f, 0.f, 0.f}, 2.f, found), 2u) << "no triggers unless asked";
    found.clear();
    EXPECT_EQ(Physics::OverlapSphere({7.5f, 0.f, 0.f}, 2.f, found, 1u << 2), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"Wall"}));
    found.clear();
    EXPECT_EQ(Physics::OverlapSphere({7.5f, 0.f, 0.f}, 0.4f, found), 1u) << "only the ball it sits in";
}

TEST_F(QueryTest, DegenerateQueriesFindNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, hit));
    EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, hit, 0.f));
    EXPECT_FALSE(Physics::SphereCast({0.f, 0.f, 0.f}, 0.f, {1.f, 0.f, 0.f}, hit));
    std::vector<engine::Collider*> found;
    // The centre lies inside the wall, so the negative radius alone must make the result empty.
    EXPECT_EQ(Physics::OverlapSphere({10.f, 0.f, 0.f}, -1.f, found), 0u);
}

}  // namespace
}  // namespace physics_test
