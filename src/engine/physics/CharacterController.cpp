#include "engine/physics/CharacterController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/LayerFilter.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;
constexpr float kMinMotion = 1e-6f;
constexpr float kMinControllerRadius = 1e-3f;
// Where the ground beyond a touched edge is looked for: this far out from the touch, from this high
// above it down to as far below. Bullet rounds box edges by their margin (4 cm); the probe reaches past.
constexpr float kEdgeReach = 0.05f;
constexpr float kEdgeProbe = 0.1f;

// What the capsule may run into: solid, not itself nor one of its own volumes (they share its owner tag),
// on a layer its own layer collides with.
bool Blocks(const btBroadphaseProxy& proxy, const btCollisionObject* self, LayerMask mask) {
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    const int ownTag = self->getBroadphaseHandle()->m_collisionFilterMask;
    return object != self && proxy.m_collisionFilterMask != ownTag && object->hasContactResponse() &&
           ((mask >> LayerFilter::LayerOf(proxy.m_collisionFilterGroup)) & 1u);
}

// The nearest blocking surface along a sweep. Surfaces the capsule is moving away from or along do
// not block, so a capsule resting against a wall can still slide along it or leave it.
struct ControllerSweep final : btCollisionWorld::ClosestConvexResultCallback {
    ControllerSweep(const btVector3& from, const btVector3& to, const btCollisionObject* self, LayerMask mask)
        : ClosestConvexResultCallback(from, to),
          self(self),
          mask(mask),
          direction((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(*proxy, self, mask); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(direction) > -1e-4f) {
            return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const btCollisionObject* self;
    LayerMask mask;
    btVector3 direction;
};

// Sums how far the capsule must move to stand clear of every solid it overlaps.
struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const btCollisionObject* self, LayerMask mask) : self(self), mask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(*proxy, self, mask); }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() < 0.f) {
            // The normal points from the second object towards the first.
            const float side = wrap0->getCollisionObject() == self ? 1.f : -1.f;
            const glm::vec3 push = ToGlm(point.m_normalWorldOnB) * (side * -point.getDistance());
            deepest = glm::length(push) > glm::length(deepest) ? push : deepest;
            found = true;
        }
        return 0.f;
    }

    const btCollisionObject* self;
    LayerMask mask;
    glm::vec3 deepest{0.f};
    bool found = false;
};

// The first blocking surface along a short ray.
struct EdgeProbeCallback final : btCollisionWorld::ClosestRayResultCallback {
    EdgeProbeCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self,
                      LayerMask mask)
        : ClosestRayResultCallback(from, to), self(self), mask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocks(*proxy, self, mask); }

    const btCollisionObject* self;
    LayerMask mask;
};

}  // namespace

struct CharacterController::Sweep {
    float distance = 0.f;  // m travelled before the hit
    glm::vec3 normal{0.f};
    glm::vec3 point{0.f};  // where it touched, world space
};

CharacterController::CharacterController() {
    _controller = true;
}

void CharacterController::Describe(TypeInfo<CharacterController>& t) {
    t.Field("_center", &CharacterController::_center)
        .Field("_radius", &CharacterController::_radius)
        .Field("_height", &CharacterController::_height)
        .Field("_stepOffset", &CharacterController::_stepOffset)
        .Field("_slopeLimit", &CharacterController::_slopeLimit)
        .Field("_skinWidth", &CharacterController::_skinWidth)
        .Field("_useGravity", &CharacterController::_useGravity);
}

// ---- Settings ---------------------------------------------------------------------------

void CharacterController::SetRadius(float radius) {
    _radius = std::max(radius, kMinControllerRadius);
    RebuildShape();
}

void CharacterController::SetHeight(float height) {
    _height = height;
    RebuildShape();
}

void CharacterController::SetStepOffset(float offset) {
    _stepOffset = std::max(offset, 0.f);
}

void CharacterController::SetSlopeLimit(float degrees) {
    _slopeLimit = std::clamp(degrees, 0.f, 90.f);
}

void CharacterController::SetSkinWidth(float width) {
    _skinWidth = std::max(width, 1e-4f);
}

void CharacterController::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    if (!useGravity) {
        _fallSpeed = 0.f;
    }
}

std::unique_ptr<btCollisionShape> CharacterController::MakeShape(const glm::vec3& /*scale*/) const {
    const float height = std::max(_height, 2.f * _radius);
    return std::make_unique<btCapsuleShape>(_radius, height - 2.f * _radius);
}

// ---- Moving -----------------------------------------------------------------------------

unsigned CharacterController::Move(const glm::vec3& displacement) {
    if (!IsInSimulation()) {
        return kCollidedNone;
    }
    const float dt = Time::DeltaTime();
    glm::vec3 motion = displacement;
    if (_useGravity) {
        _fallSpeed -= kGravity * dt;
        motion.y -= _fallSpeed * dt;
    }
    const glm::vec3 start = WorldCenter();
    glm::vec3 position = Depenetrate(start);
    unsigned flags = kCollidedNone;

    // Up by any rise asked for, plus the step height when walking on the ground.
    const glm::vec3 horizontal(motion.x, 0.f, motion.z);
    const float skin = std::min(_skinWidth, 0.5f * _radius);
    const float stepLimit = std::max(0.f, std::max(_height, 2.f * _radius) - 2.f * _radius);
    const float step =
        _grounded && glm::length(horizontal) > kMinMotion ? std::min(_stepOffset, stepLimit) : 0.f;
    const float rise = std::max(motion.y, 0.f);
    const float raised = Raise(position, rise + step);
    if (raised + kMinMotion < rise + step && rise > 0.f) {
        flags |= kCollidedAbove;
    }
    const float noEdge = -std::numeric_limits<float>::infinity();
    position = SlideAlong(position, horizontal, true, noEdge, flags);

    // Down by the step taken and any fall asked for, then a short probe for the ground below. Coming
    // down from a step, the edge of the step carries the capsule even though the rounded bottom meets
    // it at a steep angle; higher up, a steep touch is a slope or a wall to slide down.
    const float stepTaken = std::max(0.f, raised - rise);
    const float foot = start.y - std::max(_height, 2.f * _radius) / 2.f;
    const float edgeHeight = stepTaken > 0.f ? foot + step : noEdge;
    bool grounded = false;
    Drop(position, stepTaken + std::max(-motion.y, 0.f), 2.f * skin, edgeHeight, grounded);
    if (grounded) {
        flags |= kCollidedBelow;
        _fallSpeed = 0.f;
    }
    Place(position);
    _grounded = grounded;
    _flags = flags;
    _velocity = dt > 0.f ? (position - start) / dt : glm::vec3(0.f);
    return flags;
}

bool CharacterController::IsWalkable(const glm::vec3& normal) const {
    return normal.y >= std::cos(glm::radians(_slopeLimit)) - 1e-4f;
}

bool CharacterController::SweepTo(const glm::vec3& from, const glm::vec3& to, Sweep& hit) const {
    const btVector3 a = ToBullet(from);
    const btVector3 b = ToBullet(to);
    ControllerSweep callback(a, b, _object.get(), _physics->CollisionMask(GetNode().Layer()));
    const btQuaternion upright = btQuaternion::getIdentity();
    _physics->Dynamics().convexSweepTest(static_cast<const btConvexShape*>(_shape.get()),
                                         btTransform(upright, a), btTransform(upright, b), callback);
    if (!callback.hasHit()) {
        return false;
    }
    hit.distance = callback.m_closestHitFraction * glm::length(to - from);
    hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
    hit.point = ToGlm(callback.m_hitPointWorld);
    return true;
}

float CharacterController::Raise(glm::vec3& position, float distance) const {
    if (distance <= kMinMotion) {
        return 0.f;
    }
    const float skin = std::min(_skinWidth, 0.5f * _radius);
    Sweep hit;
    float travel = distance;
    if (SweepTo(position, position + kUp * (distance + skin), hit)) {
        travel = std::clamp(hit.distance - skin, 0.f, distance);
    }
    position += kUp * travel;
    return travel;
}

glm::vec3 CharacterController::SlideAlong(glm::vec3 position, glm::vec3 motion, bool sideways,
                                          float edgeHeight, unsigned& flags) const {
    const float skin = std::min(_skinWidth, 0.5f * _radius);
    for (int i = 0; i < kSlideIterations; ++i) {
        const float distance = glm::length(motion);
        if (distance <= kMinMotion) {
            break;
        }
        const glm::vec3 direction = motion / distance;
        Sweep hit;
        if (!SweepTo(position, position + direction * (distance + skin), hit)) {
            position += motion;
            break;
        }
        const float travel = std::clamp(hit.distance - skin, 0.f, distance);
        position += direction * travel;
        glm::vec3 normal = hit.normal;
        const bool walkable =
            IsWalkable(normal) || (!sideways && hit.point.y <= edgeHeight && IsStepEdge(position, hit.point));
        flags |= walkable ? kCollidedBelow : (normal.y < -0.7f ? kCollidedAbove : kCollidedSides);
        if (!sideways && walkable) {
            break;  // landed
        }
        if (sideways && !walkable) {
            // Too steep to walk up: a wall, whatever its real slope, so sliding never climbs it.
            normal.y = 0.f;
            if (glm::length(normal) <= kMinMotion) {
                break;
            }
            normal = glm::normalize(normal);
        }
        const glm::vec3 remaining = direction * (distance - travel);
        motion = remaining - glm::dot(remaining, normal) * normal;
    }
    return position;
}

bool CharacterController::IsStepEdge(const glm::vec3& center, const glm::vec3& touch) const {
    // The rounded bottom meets the edge of a step at a steep angle; what tells the edge from a slope is
    // the surface just beyond the touch, away from the capsule: level on a step, steep on a slope.
    glm::vec3 outward(touch.x - center.x, 0.f, touch.z - center.z);
    if (glm::length(outward) <= kMinMotion) {
        return false;
    }
    outward = glm::normalize(outward) * kEdgeReach;
    const btVector3 from = ToBullet(touch + outward + kUp * kEdgeProbe);
    const btVector3 to = ToBullet(touch + outward - kUp * kEdgeProbe);
    EdgeProbeCallback callback(from, to, _object.get(), _physics->CollisionMask(GetNode().Layer()));
    _physics->Dynamics().rayTest(from, to, callback);
    return callback.hasHit() && IsWalkable(glm::normalize(ToGlm(callback.m_hitNormalWorld)));
}

void CharacterController::Drop(glm::vec3& position, float distance, float probe, float edgeHeight,
                               bool& grounded) const {
    unsigned flags = kCollidedNone;
    position = SlideAlong(position, -kUp * distance, false, edgeHeight, flags);
    grounded = (flags & kCollidedBelow) != 0;
    if (!grounded) {
        const float skin = std::min(_skinWidth, 0.5f * _radius);
        Sweep hit;
        if (SweepTo(position, position - kUp * (probe + skin), hit) && IsWalkable(hit.normal)) {
            position -= kUp * std::clamp(hit.distance - skin, 0.f, probe);
            grounded = true;
        }
    }
}

glm::vec3 CharacterController::Depenetrate(glm::vec3 position) const {
    btCollisionObject& object = *_object;
    const LayerMask mask = _physics->CollisionMask(GetNode().Layer());
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(position)));
        PenetrationCallback callback(&object, mask);
        _physics->Dynamics().contactTest(&object, callback);
        if (!callback.found) {
            break;
        }
        position += callback.deepest;
    }
    return position;
}

void CharacterController::Place(const glm::vec3& center) {
    Node& node = GetNode();
    node.SetPosition(node.Position() + (center - WorldCenter()));
    _syncedPosition = WorldCenter();
    _syncedRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    _object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(_syncedPosition)));
    _physics->UpdateBounds(*_object);
}

}  // namespace engine
