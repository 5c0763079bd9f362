/*
 * Keeps a body's settings and last set speeds in its own fields and passes them to a Bullet body
 * while it is in the simulation. `OnActivate` hands the component to `PhysicsWorld`; the methods
 * here test only `_physics`, so `_rigid` must exist whenever that is set. Mass and kind go through
 * `RebuildBody`, the other settings through `ApplySettings`. Speeds, forces and impulses reach
 * Bullet only for a dynamic body, and wake it.
 */
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/content/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

constexpr float kMinMass = 1e-4f;

// Bullet's damping d scales a speed by (1 - d)^dt; this d matches 1 / (1 + drag·dt) per step of dt.
float DampingFor(float drag, float dt) {
    if (drag <= 0.f) {
        return 0.f;
    }
    // At dt 0.02 and drag 1, 1.02^-50 is about 0.371, so d is about 0.629; 0.371^0.02 then gives
    // back 1 / 1.02 per step.
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}

btVector3 Factor(unsigned constraints, unsigned firstBit) {
    // Relies on the X, Y and Z bits of a group being adjacent: kFreezeRotationY (16) with first
    // bit 8 tests 8, 16 and 32 and gives (1, 0, 1).
    auto free = [&](unsigned axis) { return (constraints & (firstBit << axis)) ? 0.f : 1.f; };
    return {free(0), free(1), free(2)};
}

}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() = default;

void RigidBody::Describe(TypeInfo<RigidBody>& t) {
    t.Field("_mass", &RigidBody::_mass)
        .Field("_drag", &RigidBody::_drag)
        .Field("_angularDrag", &RigidBody::_angularDrag)
        .Field("_isKinematic", &RigidBody::_isKinematic)
        .Field("_useGravity", &RigidBody::_useGravity)
        .Field("_constraints", &RigidBody::_constraints);
}

void RigidBody::OnActivate() {
    GetWorld().Service<PhysicsWorld>().Add(*this);
}

// ---- Settings ---------------------------------------------------------------------------

void RigidBody::SetMass(float mass) {
    // Bullet takes a mass of 0 for a static body, so a dynamic one must keep some mass.
    _mass = std::max(mass, kMinMass);
    if (_physics) {
        _physics->RebuildBody(*this);
    }
}

void RigidBody::SetDrag(float drag) {
    _drag = std::max(drag, 0.f);
    ApplySettings();
}

void RigidBody::SetAngularDrag(float drag) {
    _angularDrag = std::max(drag, 0.f);
    ApplySettings();
}

void RigidBody::SetKinematic(bool kinematic) {
    if (_isKinematic == kinematic) {
        return;
    }
    _isKinematic = kinematic;
    if (_physics) {
        _physics->RebuildBody(*this);
    }
}

void RigidBody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    ApplySettings();
}

void RigidBody::SetConstraints(unsigned constraints) {
    _constraints = constraints & kFreezeAll;
    ApplySettings();
}

void RigidBody::ApplySettings() {
    if (!_physics) {
        return;
    }
    const float dt = _physics->FixedStep();
    _rigid->setDamping(DampingFor(_drag, dt), DampingFor(_angularDrag, dt));
    _rigid->setLinearFactor(Factor(_constraints, kFreezePositionX));
    _rigid->setAngularFactor(Factor(_constraints, kFreezeRotationX));
    if (_useGravity) {
        _rigid->setFlags(_rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        _rigid->setGravity(ToBullet(_physics->Gravity()));
    } else {
        // The flag stops Bullet from giving the body the world's gravity when it is added or when
        // that gravity changes. It does not clear what the body already has, hence the zero as
        // well.
        _rigid->setFlags(_rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        _rigid->setGravity(btVector3(0.f, 0.f, 0.f));
    }
}

// ---- Motion -----------------------------------------------------------------------------

glm::vec3 RigidBody::Velocity() const {
    return _physics ? ToGlm(_rigid->getLinearVelocity()) : _velocity;
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
    _velocity = velocity;
    if (_physics && !_isKinematic) {
        // Bullet applies the factor to forces and impulses but not to a speed set directly: with Y
        // frozen, (3, 5, 0) becomes (3, 0, 0).
        _rigid->setLinearVelocity(ToBullet(velocity) * _rigid->getLinearFactor());
        _rigid->activate(true);
    }
}

glm::vec3 RigidBody::AngularVelocity() const {
    return _physics ? ToGlm(_rigid->getAngularVelocity()) : _angularVelocity;
}

void RigidBody::SetAngularVelocity(const glm::vec3& angular) {
    _angularVelocity = angular;
    if (_physics && !_isKinematic) {
        _rigid->setAngularVelocity(ToBullet(angular) * _rigid->getAngularFactor());
        _rigid->activate(true);
    }
}

void RigidBody::AddForce(const glm::vec3& force) {
    // Bullet sums forces until the step clears them; a force given to a kinematic body or outside
    // the simulation is dropped, not kept for later.
    if (_physics && !_isKinematic) {
        _rigid->applyCentralForce(ToBullet(force));
        _rigid->activate(true);
    }
}

void RigidBody::AddImpulse(const glm::vec3& impulse) {
    if (_physics && !_isKinematic) {
        _rigid->applyCentralImpulse(ToBullet(impulse));
        _rigid->activate(true);
    }
}

void RigidBody::AddTorque(const glm::vec3& torque) {
    if (_physics && !_isKinematic) {
        _rigid->applyTorque(ToBullet(torque));
        _rigid->activate(true);
    }
}

bool RigidBody::IsSleeping() const {
    return _physics && !_isKinematic && !_rigid->isActive();
}

void RigidBody::WakeUp() {
    if (_physics) {
        _rigid->activate(true);
    }
}

}  // namespace engine
