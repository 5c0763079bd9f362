#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestWorld.h"

namespace physics_test {

// One contact callback as a listener heard it.
struct Heard {
    std::string what;                       // "enter", "stay", "exit", "hit-enter", "hit-stay", "hit-exit"
    std::string other;                      // the other collider's node
    long step;                              // the fixed step it came in, counted from 1
    const engine::Collider* own = nullptr;  // the listener's side of a trigger contact
};

// What a listener heard; kept apart from it so that a test can read it after the listener is gone.
struct Record {
    std::vector<Heard> heard;
    engine::Collision lastCollision;

    int Count(const std::string& what) const;
    long FirstStep(const std::string& what) const;  // -1 when never heard
};

// Records every contact callback; `react` lets a test act from inside one.
struct Listener : engine::LogicComponent {
    std::shared_ptr<Record> record = std::make_shared<Record>();
    std::vector<Heard>& heard = record->heard;
    engine::Collision& lastCollision = record->lastCollision;
    std::function<void(const Heard&)> react;

    void Note(std::string what, engine::Collider& other, const engine::Collider* own = nullptr);
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override {
        Note("enter", other, &own);
    }
    void OnContactStay(engine::Collider& own, engine::Collider& other) override { Note("stay", other, &own); }
    void OnContactExit(engine::Collider& own, engine::Collider& other) override { Note("exit", other, &own); }
    void OnCollision(const engine::Collision& collision) override;

    int Count(const std::string& what) const { return record->Count(what); }
    long FirstStep(const std::string& what) const { return record->FirstStep(what); }
};

// Calls `move` from FixedUpdate, so the node moves right before each physics step.
struct Mover : engine::LogicComponent {
    std::function<void(engine::Node&)> move;
    void FixedUpdate() override {
        if (move) {
            move(GetNode());
        }
    }
};

// A world with helpers for the usual bodies; counts fixed steps so that listeners can stamp them.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest();

    engine::World& GetWorld() { return _test.GetWorld(); }
    engine::PhysicsWorld& Physics() { return GetWorld().Service<engine::PhysicsWorld>(); }
    void Step(int frames = 1) { _test.Step(frames); }

    engine::Node& Node(const std::string& name, const glm::vec3& position);
    engine::BoxCollider& StaticBox(const std::string& name, const glm::vec3& position, const glm::vec3& size);
    engine::BoxCollider& TriggerBox(const std::string& name, const glm::vec3& position,
                                    const glm::vec3& size);
    engine::RigidBody& Ball(const std::string& name, const glm::vec3& position, float radius = 0.5f);
    engine::RigidBody& KinematicBall(const std::string& name, const glm::vec3& position, float radius = 0.5f);
    engine::BoxCollider& Ground() { return StaticBox("Ground", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f}); }

    engine::testing::TestWorld _test;
};

long CurrentStep();

}  // namespace physics_test
