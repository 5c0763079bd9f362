#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box, `Size` across in the node's own space, scaled with the node.
class BoxCollider : public Collider {
public:
    const glm::vec3& Size() const { return _size; }  // m, full extents
    void SetSize(const glm::vec3& size);             // [Limit: each > 0; clamped to 1e-3]

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<BoxCollider>& t);

    glm::vec3 _size{1.f};
};

}  // namespace engine
