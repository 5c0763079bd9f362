#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere; the node's largest scale axis scales its radius.
class SphereCollider : public Collider {
public:
    float Radius() const { return _radius; }  // m
    void SetRadius(float radius);             // [Limit: > 0; clamped to 1e-3]

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<SphereCollider>& t);

    float _radius = 0.5f;
};

}  // namespace engine
