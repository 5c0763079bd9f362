/*
 * Implements the helpers that put named bodies into a test world and the listener that logs their
 * contacts. A counter system runs ahead of the physics in the step phase, and each note copies the
 * current count, so a test can tell in which step a callback came. The count is shared by the
 * whole program and starts again with each fixture.
 */
#include "PhysicsFixture.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

namespace physics_test {

namespace {
// Zero until the first step has begun, so contacts heard in that step carry 1.
long g_steps = 0;

// Counts physics steps; it runs first in the phase, so the step being simulated has its number already.
struct StepCounter final : engine::FrameSystem {
    void Step(engine::FramePhase) override { ++g_steps; }
};
}  // namespace

long CurrentStep() {
    return g_steps;
}

void Listener::Note(std::string what, engine::Collider& other, const engine::Collider* own) {
    heard.push_back({std::move(what), other.GetNode().Name(), g_steps, own});
    // Called after the entry is stored, so the reaction already finds it in the record. The
    // reference points into the vector and holds just until the next note is added.
    if (react) {
        react(heard.back());
    }
}

void Listener::OnCollision(const engine::Collision& collision) {
    // Stored before Note, so that a reaction can read the details of the collision it is told
    // about.
    lastCollision = collision;
    // Indexed by the phase's numeric value, so the order must match the ContactPhase enumerators.
    static const char* const kNames[] = {"hit-enter", "hit-stay", "hit-exit"};
    Note(kNames[static_cast<int>(collision.phase)], *collision.collider, collision.own);
}

int Record::Count(const std::string& what) const {
    return static_cast<int>(
        std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.what == what; }));
}

long Record::FirstStep(const std::string& what) const {
    for (const Heard& h : heard) {
        if (h.what == what) {
            return h.step;
        }
    }
    return -1;
}

PhysicsTest::PhysicsTest() {
    g_steps = 0;
    // Static, so that it outlives each test's world that it is registered with.
    static StepCounter counter;
    GetWorld().AddSystem(counter, engine::FramePhase::PhysicsStep, -100);
    Physics();  // the physics steps after the counter
}

engine::Node& PhysicsTest::Node(const std::string& name, const glm::vec3& position) {
    engine::Node& node = _test.CreateNode(name);
    node.SetPosition(position);
    return node;
}

engine::BoxCollider& PhysicsTest::StaticBox(const std::string& name, const glm::vec3& position,
                                            const glm::vec3& size) {
    auto& box = Node(name, position).AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    return box;
}

engine::BoxCollider& PhysicsTest::TriggerBox(const std::string& name, const glm::vec3& position,
                                             const glm::vec3& size) {
    auto& box = StaticBox(name, position, size);
    box.SetTrigger(true);
    return box;
}

engine::RigidBody& PhysicsTest::Ball(const std::string& name, const glm::vec3& position, float radius) {
    engine::Node& node = Node(name, position);
    node.AddComponent<engine::SphereCollider>().SetRadius(radius);
    return node.AddComponent<engine::RigidBody>();
}

engine::RigidBody& PhysicsTest::KinematicBall(const std::string& name, const glm::vec3& position,
                                              float radius) {
    engine::RigidBody& body = Ball(name, position, radius);
    body.SetKinematic(true);
    return body;
}

}  // namespace physics_test
