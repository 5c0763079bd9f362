/*
 * Gives a collider a box shape whose sides, after scaling, never fall below a small minimum, so
 * that a flat or zero size still makes a box.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <glm/common.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/physics/BulletMath.h"

namespace engine {

namespace {
constexpr float kMinBoxSide = 1e-3f;
}

void BoxCollider::Describe(TypeInfo<BoxCollider>& t) {
    t.Base<Collider>().Field("_size", &BoxCollider::_size);
}

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = glm::max(size, glm::vec3(kMinBoxSide));
    RebuildShape();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale) const {
    const glm::vec3 half = glm::max(_size * scale, glm::vec3(kMinBoxSide)) * 0.5f;
    // Bullet takes half extents. The margin is 0.04 for a half side of 0.5, but 0.005 for one of
    // 0.01.
    auto box = std::make_unique<btBoxShape>(ToBullet(half));
    // The margin lies inside a box's extents; a thin box needs a thinner one.
    box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    return box;
}

}  // namespace engine
