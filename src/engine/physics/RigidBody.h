#pragma once

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class btCollisionShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;
template <class T>
class TypeInfo;

// Axes a rigid body may not move along or turn about, in world space. Combine with `|`.
enum RigidBodyConstraints : unsigned {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Makes a node move under the physics: dynamic (forces, gravity, collisions move it) or kinematic
// (code moves the node, the body pushes dynamic ones out of the way). The solid colliders on its node
// and on child nodes without a body of their own form its shape, placed as they were when they joined
// (a collider moved to another place under the body, or into another body's tree, is seen there once it
// is switched off and on).
// The body's origin is the node's; dynamic bodies write their pose back to the node after every step,
// and a node moved by code carries its body along (a teleport that keeps the velocity).
class RigidBody : public LogicComponent {
public:
    RigidBody();
    ~RigidBody() override;

    // ---- Settings ------------------------------------------------------------------
    float Mass() const { return _mass; }                // kg
    void SetMass(float mass);                           // [Limit: > 0; clamped to 1e-4]
    float Drag() const { return _drag; }                // 1/s: velocity shrinks by 1 / (1 + drag·dt) a step
    void SetDrag(float drag);                           // [Limit: >= 0]
    float AngularDrag() const { return _angularDrag; }  // 1/s, the same for the turning speed
    void SetAngularDrag(float drag);                    // [Limit: >= 0]
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    unsigned Constraints() const { return _constraints; }  // RigidBodyConstraints bits
    void SetConstraints(unsigned constraints);

    // ---- Motion --------------------------------------------------------------------
    glm::vec3 Velocity() const;                         // m/s
    void SetVelocity(const glm::vec3& velocity);        // wakes the body
    glm::vec3 AngularVelocity() const;                  // rad/s about world axes
    void SetAngularVelocity(const glm::vec3& angular);  // wakes the body
    void AddForce(const glm::vec3& force);              // N, through the centre, over the next step
    void AddImpulse(const glm::vec3& impulse);          // N·s, through the centre, now
    void AddTorque(const glm::vec3& torque);            // N·m over the next step
    bool IsSleeping() const;                            // at rest and left out of the solver
    void WakeUp();

    // ---- State ---------------------------------------------------------------------
    bool IsInSimulation() const { return _physics != nullptr; }
    std::size_t ColliderCount() const { return _solids.size(); }  // solid colliders forming its shape

    // ---- Engine callbacks ----------------------------------------------------------
    void OnActivate() final;

private:
    friend class PhysicsWorld;
    friend struct ContentAccess;
    static void Describe(TypeInfo<RigidBody>& t);

    void ApplySettings();  // pushes every setting to the Bullet body

    float _mass = 1.f;
    float _drag = 0.f;
    float _angularDrag = 0.05f;
    bool _isKinematic = false;
    bool _useGravity = true;
    unsigned _constraints = kFreezeNone;
    glm::vec3 _velocity{0.f};  // kept while out of the simulation
    glm::vec3 _angularVelocity{0.f};

    // Owned Bullet state, managed by PhysicsWorld.
    PhysicsWorld* _physics = nullptr;
    std::unique_ptr<btRigidBody> _rigid;
    std::unique_ptr<btCollisionShape> _ownShape;    // compound shape; null when a collider's is used
    std::unique_ptr<btCollisionShape> _emptyShape;  // its shape without solids, made once
    std::vector<Collider*> _solids;                 // child shapes in compound order
    std::vector<Collider*> _triggers;               // trigger colliders that follow it
    int _slot = -1;
    int _layer = -1;
    glm::vec3 _syncedPosition{0.f};  // node pose after the last write or teleport
    glm::quat _syncedRotation{1.f, 0.f, 0.f, 0.f};
};

}  // namespace engine
