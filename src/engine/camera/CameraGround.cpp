/*
 * Derives the ground rectangle from the node's position on every call and stores no corners, so
 * moving the node or changing the size takes effect at once.
 */
#include "engine/camera/CameraGround.h"

#include "engine/content/TypeInfo.h"
#include "engine/core/Node.h"

namespace engine {

void CameraGround::Describe(TypeInfo<CameraGround>& t) {
    t.Field("_size", &CameraGround::_size);
}

glm::vec2 CameraGround::Min() const {
    const glm::vec3 centre = GetNode().Position();
    return glm::vec2(centre.x, centre.z) - _size * 0.5f;
}

glm::vec2 CameraGround::Max() const {
    const glm::vec3 centre = GetNode().Position();
    return glm::vec2(centre.x, centre.z) + _size * 0.5f;
}

float CameraGround::Height() const {
    return GetNode().Position().y;
}

bool CameraGround::Holds(const glm::vec3& point) const {
    const glm::vec2 min = Min();
    const glm::vec2 max = Max();
    // The corners are vec2s whose y holds world z, hence point.z against min.y.
    return point.x >= min.x && point.x <= max.x && point.z >= min.y && point.z <= max.y;
}

}  // namespace engine
