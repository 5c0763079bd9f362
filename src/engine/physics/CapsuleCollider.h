#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one of the node's axes: `Height` end to end including both caps. The scale along
// the axis scales the height, the larger of the other two the radius.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    float Radius() const { return _radius; }  // m
    void SetRadius(float radius);             // [Limit: > 0; clamped to 1e-3]
    float Height() const { return _height; }  // m; below twice the radius it is a sphere
    void SetHeight(float height);             // [Limit: >= 0]
    Axis Direction() const { return _direction; }
    void SetDirection(Axis axis);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

private:
    friend struct ContentAccess;
    static void Describe(TypeInfo<CapsuleCollider>& t);

    float _radius = 0.5f;
    float _height = 2.f;
    Axis _direction = Axis::Y;
};

}  // namespace engine
