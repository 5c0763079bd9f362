#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Scene.h"

using engine::RigidBody;
using engine::SphereCollider;

namespace physics_test {
namespace {

// Runs under the sanitizers too: a call into a freed or stopped component shows up there as an error
// and here as a callback on the wrong side of its end.
class ContactLifetimeTest : public PhysicsTest {
protected:
    // A kinematic ball that sits inside a 2 m trigger box at the origin from the first step on.
    RigidBody& Visitor(const std::string& name, const glm::vec3& position = {0.f, 0.f, 0.f}) {
        return KinematicBall(name, position);
    }
};

TEST_F(ContactLifetimeTest, DestroyingTheOtherSideInsideEnterEndsWithOneExitAndNothingAfter) {
    auto& zone = TriggerBox("Zone", {0.f, 0.f, 0.f}, glm::vec3(2.f));
    auto& ears = zone.GetNode().AddComponent<Listener>();
    RigidBody& visitor = Visitor("Visitor");
    std::shared_ptr<Record> visitorHeard = visitor.GetNode().AddComponent<Listener>().record;
    engine::Node* visitorNode = &visitor.GetNode();
    ears.react = [&](const Heard& heard) {
        if (heard.what == "enter") {
            GetWorld().Destroy(*visitorNode);
        }
    };

    Step(1);  // enter; the visitor goes at the end of this frame and the zone hears it leave
    ASSERT_EQ(ears.Count("enter"), 1);
    EXPECT_EQ(visitorHeard->Count("enter"), 1) << "destruction waits for the end of the frame";
    EXPECT_EQ(ears.Count("exit"), 1);
    EXPECT_EQ(ears.heard.back().other, "Visitor");

    Step(5);
    EXPECT_EQ(ears.heard.size(), 2u);
    EXPECT_EQ(Physics().ContactCount(), 0u);
}

TEST_F(ContactLifetimeTest, DeactivatingOwnNodeInsideEnterSilencesBothSidesOfThatEnter) {
    auto& zone = TriggerBox("Zone", {0.f, 0.f, 0.f}, glm::vec3(2.f));
    auto& zoneEars = zone.GetNode().AddComponent<Listener>();
    auto& second = zone.GetNode().AddComponent<Listener>();  // after the first: must not hear the enter
    RigidBody& visitor = Visitor("Visitor");
    auto& visitorEars = visitor.GetNode().AddComponent<Listener>();
    zoneEars.react = [&](const Heard& heard) {
        if (heard.what == "enter") {
            zone.GetNode().SetActive(false);
        }
    };

    Step(3);

    EXPECT_EQ(zoneEars.heard.size(), 1u) << "inactive from its own enter on";
    EXPECT_TRUE(second.heard.empty());
    EXPECT_TRUE(visitorEars.heard.empty()) << "the contact ended before its side's turn: no enter, no exit";

    zoneEars.react = nullptr;
    zone.GetNode().SetActive(true);  // back on: the overlap starts again, for both
    Step(1);
    EXPECT_EQ(zoneEars.Count("enter"), 2);
    EXPECT_EQ(second.Count("enter"), 1);
    EXPECT_EQ(visitorEars.Count("enter"), 1);

    zone.GetNode().SetActive(false);  // from outside a step: the visitor hears the exit at once
    EXPECT_EQ(visitorEars.Count("exit"), 1);
    EXPECT_EQ(zoneEars.Count("exit"), 0);
}

TEST_F(ContactLifetimeTest, DeactivatingTheOtherSideHalfwayStopsTheRestOfItsEnter) {
    auto& zone = TriggerBox("Zone", {0.f, 0.f, 0.f}, glm::vec3(2.f));
    auto& zoneEars = zone.GetNode().AddComponent<Listener>();
    RigidBody& visitor = Visitor("Visitor");
    auto& visitorEars = visitor.GetNode().AddComponent<Listener>();
    // The zone's side hears first (it was made first); it switches the visitor off before its turn.
    zoneEars.react = [&](const Heard& heard) {
        if (heard.what == "enter") {
            visitor.GetNode().SetActive(false);
        }
    };

    Step(2);

    EXPECT_TRUE(visitorEars.heard.empty());
    ASSERT_EQ(zoneEars.heard.size(), 2u);
    EXPECT_EQ(zoneEars.heard[1].what, "exit");
    EXPECT_EQ(zoneEars.heard[1].step, 1);
}

TEST_F(ContactLifetimeTest, DisablingACollidersListenerOrItselfEachDoWhatTheySay) {
    auto& zone = TriggerBox("Zone", {0.f, 0.f, 0.f}, glm::vec3(2.f));
    auto& zoneEars = zone.GetNode().AddComponent<Listener>();
    RigidBody& visitor = Visitor("Visitor");
    auto& visitorEars = visitor.GetNode().AddComponent<Listener>();
    Step(1);

    zoneEars.SetEnabled(false);  // only the listener: the overlap goes on, unheard by it
    Step(2);
    EXPECT_EQ(zoneEars.heard.size(), 1u);
    EXPECT_EQ(visitorEars.Count("stay"), 2);

    zone.SetEnabled(false);  // the collider itself: the overlap ends
    EXPECT_EQ(visitorEars.Count("exit"), 1);
    Step(2);
    EXPECT_EQ(visitorEars.Count("stay"), 2);
}

TEST_F(ContactLifetimeTest, EveryoneDestroyingEveryoneInsideHandlersStaysSafe) {
    // Five zones and five visitors all overlapping; each handler destroys both sides of what it hears
    // and switches another zone off, so later deliveries of the same step find their targets gone.
    std::vector<engine::Node*> zones;
    std::vector<Listener*> ears;
    for (int i = 0; i < 5; ++i) {
        auto& zone = TriggerBox("Zone" + std::to_string(i), {0.1f * i, 0.f, 0.f}, glm::vec3(2.f));
        zones.push_back(&zone.GetNode());
        ears.push_back(&zone.GetNode().AddComponent<Listener>());
        ears.push_back(
            &Visitor("Visitor" + std::to_string(i), {0.1f * i, 0.f, 0.f}).GetNode().AddComponent<Listener>());
    }
    for (std::size_t i = 0; i < ears.size(); ++i) {
        Listener* self = ears[i];
        engine::Ref<engine::Node> other = zones[(i / 2 + 1) % zones.size()];
        self->react = [this, self, other](const Heard&) {
            GetWorld().Destroy(self->GetNode());
            if (other) {
                other->SetActive(false);
            }
        };
    }

    std::vector<engine::Ref<engine::Node>> watched(zones.begin(), zones.end());

    Step(3);

    for (const auto& zone : watched) {
        EXPECT_TRUE(!zone || !zone->IsActiveSelf()) << "each zone is gone or switched off";
    }
    EXPECT_EQ(Physics().ContactCount(), 0u);
}

TEST_F(ContactLifetimeTest, UnloadingAScenePutsNoCallInsideItButTellsTheOtherScene) {
    engine::Scene& level = GetWorld().CreateScene("Level", 2);
    engine::Node& zoneNode = level.CreateNode("Zone");
    auto& zone = zoneNode.AddComponent<engine::BoxCollider>();
    zone.SetTrigger(true);
    zone.SetSize(glm::vec3(2.f));
    auto& zoneEars = zoneNode.AddComponent<Listener>();
    RigidBody& visitor = Visitor("Visitor");
    auto& visitorEars = visitor.GetNode().AddComponent<Listener>();
    Step(2);
    ASSERT_EQ(zoneEars.Count("stay"), 1);

    GetWorld().UnloadScene(level);
    Step(1);

    EXPECT_EQ(visitorEars.Count("exit"), 1);
    EXPECT_EQ(visitorEars.heard.back().other, "Zone");
    Step(2);
    EXPECT_EQ(visitorEars.Count("stay"), 2) << "the stay of the unload frame, then nothing";
}

TEST_F(ContactLifetimeTest, RemovingTheRigidBodyLeavesItsCollidersStatic) {
    Ground();
    RigidBody& ball = Ball("Ball", {0.f, 3.f, 0.f});
    auto& sphere = *ball.GetNode().GetComponent<SphereCollider>();
    Step(5);
    ASSERT_EQ(sphere.AttachedRigidBody(), &ball);

    ball.GetNode().RemoveComponent(ball);
    Step(1);  // the body goes at the end of this frame
    const float height = sphere.GetNode().Position().y;
    Step(10);

    EXPECT_TRUE(sphere.IsInSimulation());
    EXPECT_EQ(sphere.AttachedRigidBody(), nullptr);
    EXPECT_FLOAT_EQ(sphere.GetNode().Position().y, height) << "no body: it hangs where it was";
    engine::RaycastHit hit;
    EXPECT_TRUE(Physics().Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f}, hit, 20.f, engine::kAllLayers,
                                  engine::QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider, &sphere);
}

}  // namespace
}  // namespace physics_test
