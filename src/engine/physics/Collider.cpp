#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/content/TypeInfo.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() = default;

void Collider::Describe(TypeInfo<Collider>& t) {
    t.Field("_isTrigger", &Collider::_isTrigger).Field("_center", &Collider::_center);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger != trigger) {
        _isTrigger = trigger;
        RebuildShape();
    }
}

void Collider::SetCenter(const glm::vec3& center) {
    if (_center != center) {
        _center = center;
        RebuildShape();
    }
}

glm::vec3 Collider::WorldCenter() const {
    const Node& node = GetNode();
    return _center == glm::vec3(0.f) ? node.Position() : node.TransformPoint(_center);
}

glm::quat Collider::WorldRotation() const {
    return _controller ? glm::quat(1.f, 0.f, 0.f, 0.f) : GetNode().Rotation();
}

const std::string& Collider::Tag() const {
    return GetNode().Tag();
}

bool Collider::CompareTag(std::string_view tag) const {
    return GetNode().CompareTag(tag);
}

void Collider::OnActivate() {
    GetWorld().Service<PhysicsWorld>().Add(*this);
}

// Every described field of a collider is a setting of its shape. A collider not in the simulation yet
// is shaped when it joins it.
void Collider::OnFieldWritten(std::string_view /*name*/) {
    if (IsInSimulation()) {
        RebuildShape();
    } else {
        _shape.reset();
    }
}

void Collider::RebuildShape() {
    if (_physics) {
        _physics->RebuildShape(*this);
        return;
    }
    _shape.reset();  // the one kept from before no longer fits
    if (IsActiveAndEnabled()) {
        GetWorld().Service<PhysicsWorld>().Add(*this);  // refused before, for a shape it did not have yet
    }
}

}  // namespace engine
