#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace {

using physics_test::Listener;

// A collider switched off leaves Bullet and comes back in its own shape, object and broadphase proxy,
// as a pooled round does; these show that what comes back is met where it now is, and only there.
class PooledColliderTest : public physics_test::PhysicsTest {
protected:
    static engine::Collider* HitBelow(const glm::vec3& above) {
        engine::RaycastHit hit;
        return engine::Physics::Raycast(above, {0.f, -1.f, 0.f}, hit, 20.f) ? hit.collider : nullptr;
    }
    static std::size_t Overlapping(const glm::vec3& center) {
        std::vector<engine::Collider*> found;
        return engine::Physics::OverlapSphere(center, 0.25f, found);
    }
};

struct BallKind {
    const char* name;
    bool kinematic;
};

class PooledBallTest : public PooledColliderTest, public ::testing::WithParamInterface<BallKind> {};

TEST_P(PooledBallTest, ABallSwitchedOffAndOnElsewhereIsMetWhereItIsOnly) {
    engine::BoxCollider& zone = TriggerBox("Zone", {0.f, 0.f, 0.f}, {2.f, 2.f, 2.f});
    auto& heard = zone.GetNode().AddComponent<Listener>();
    engine::RigidBody& ball = Ball("Ball", {0.f, 0.f, 0.f});
    ball.SetKinematic(GetParam().kinematic);
    ball.SetUseGravity(false);
    engine::Node& node = ball.GetNode();
    Step();
    ASSERT_EQ(heard.Count("enter"), 1);
    const glm::vec3 away{10.f, 0.f, 0.f};
    for (int round = 1; round <= 3; ++round) {
        node.SetActive(false);
        EXPECT_EQ(heard.Count("exit"), round) << "round " << round;
        Step(2);
        EXPECT_EQ(HitBelow({0.f, 5.f, 0.f}), nullptr) << "round " << round;
        EXPECT_EQ(Overlapping({0.f, 0.f, 0.f}), 0u) << "round " << round;

        node.SetPosition(away);
        node.SetActive(true);
        Step(2);
        EXPECT_EQ(HitBelow(away + glm::vec3(0.f, 5.f, 0.f)), node.GetComponent<engine::SphereCollider>())
            << "round " << round;
        EXPECT_EQ(heard.Count("enter"), round) << "round " << round;

        node.SetActive(false);
        node.SetPosition({0.f, 0.f, 0.f});
        node.SetActive(true);
        Step();
        EXPECT_EQ(heard.Count("enter"), round + 1) << "round " << round;
        EXPECT_EQ(HitBelow(away + glm::vec3(0.f, 5.f, 0.f)), nullptr) << "round " << round;
        EXPECT_EQ(Overlapping({0.f, 0.f, 0.f}), 1u) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PooledBallTest,
                         ::testing::Values(BallKind{"dynamic", false}, BallKind{"kinematic", true}),
                         [](const ::testing::TestParamInfo<BallKind>& info) { return info.param.name; });

// The shape kept while off fits no more once a setting or the node's scale changed meanwhile.
TEST_F(PooledColliderTest, ASettingOrScaleChangedWhileOffShapesItAnewWhenBack) {
    engine::Node& node = Node("Post", {0.f, 0.f, 0.f});
    auto& sphere = node.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(0.5f);
    Step();
    ASSERT_EQ(HitBelow({1.5f, 5.f, 0.f}), nullptr);

    node.SetActive(false);
    sphere.SetRadius(2.f);
    node.SetActive(true);
    Step();
    EXPECT_EQ(HitBelow({1.5f, 5.f, 0.f}), &sphere);

    node.SetActive(false);
    node.SetLocalScale(glm::vec3(0.5f));
    node.SetActive(true);
    Step();
    EXPECT_EQ(HitBelow({1.5f, 5.f, 0.f}), nullptr);
    EXPECT_EQ(HitBelow({0.8f, 5.f, 0.f}), &sphere);
}

// Balls destroyed while switched off, and while on, take their kept parts with them; those made
// afterwards are met as usual and the destroyed ones by nothing.
TEST_F(PooledColliderTest, BallsDestroyedWhileOffOrOnLeaveNothingThatIsMet) {
    std::vector<engine::Node*> balls;
    for (int i = 0; i < 8; ++i) {
        engine::RigidBody& ball =
            KinematicBall("Ball" + std::to_string(i), {3.f * static_cast<float>(i), 0.f, 0.f});
        balls.push_back(&ball.GetNode());
    }
    Step();
    for (int i = 0; i < 8; ++i) {
        balls[i]->SetActive(i % 2 == 0);
        GetWorld().Destroy(*balls[i]);
    }
    Step(2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(HitBelow({3.f * static_cast<float>(i), 5.f, 0.f}), nullptr) << "ball " << i;
    }
    engine::RigidBody& fresh = KinematicBall("Fresh", {3.f, 0.f, 0.f});
    Step();
    EXPECT_EQ(HitBelow({3.f, 5.f, 0.f}), fresh.GetNode().GetComponent<engine::SphereCollider>());
    EXPECT_EQ(Physics().ColliderCount(), 1u);
}

}  // namespace
