/*
 * Turns a radius, an end-to-end height and an axis into a Bullet capsule; each setter stores its
 * value first, then has the base class drop or rebuild the outdated shape.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/content/TypeInfo.h"

namespace engine {

namespace {
constexpr float kMinCapsuleRadius = 1e-3f;
}

void CapsuleCollider::Describe(TypeInfo<CapsuleCollider>& t) {
    t.Base<Collider>()
        .Field("_radius", &CapsuleCollider::_radius)
        .Field("_height", &CapsuleCollider::_height)
        .Field("_direction", &CapsuleCollider::_direction);
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = std::max(radius, kMinCapsuleRadius);
    RebuildShape();
}

void CapsuleCollider::SetHeight(float height) {
    _height = std::max(height, 0.f);
    RebuildShape();
}

void CapsuleCollider::SetDirection(Axis axis) {
    _direction = axis;
    RebuildShape();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const glm::vec3& scale) const {
    const int axis = static_cast<int>(_direction);
    const float along = scale[axis];
    // The modulo wraps to the other two axes: for Y (1) they are 2 and 0.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    // Clamped again after scaling, since a small scale can shrink a valid radius below the
    // minimum.
    const float radius = std::max(_radius * across, kMinCapsuleRadius);
    // Bullet wants the length between the cap centres: height 2 with radius 0.5 gives 1, height
    // 0.8 gives 0, a sphere.
    const float straight = std::max(_height * along - 2.f * radius, 0.f);
    switch (_direction) {
        case Axis::X:
            return std::make_unique<btCapsuleShapeX>(radius, straight);
        case Axis::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, straight);
        default:
            return std::make_unique<btCapsuleShape>(radius, straight);
    }
}

}  // namespace engine
