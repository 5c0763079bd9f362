/*
 * Holds a sphere's radius at or above a small floor and builds the Bullet sphere for it.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/content/TypeInfo.h"

namespace engine {

namespace {
constexpr float kMinRadius = 1e-3f;
}

void SphereCollider::Describe(TypeInfo<SphereCollider>& t) {
    t.Base<Collider>().Field("_radius", &SphereCollider::_radius);
}

void SphereCollider::SetRadius(float radius) {
    _radius = std::max(radius, kMinRadius);
    RebuildShape();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& scale) const {
    const float largest = std::max({scale.x, scale.y, scale.z});
    // The floor is applied again after scaling: 0.5 · 0.001 = 0.0005 becomes 0.001, as does any
    // result of zero or below.
    return std::make_unique<btSphereShape>(std::max(_radius * largest, kMinRadius));
}

}  // namespace engine
