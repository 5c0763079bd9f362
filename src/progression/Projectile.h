#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "presentation/AutoDeactivate.h"

// A pooled round that goes back to its pool as soon as it enters any trigger volume. Its rigid body and
// put-away timer are its node's own unless the editor names others.
class Projectile : public engine::LogicComponent {
public:
    engine::RigidBody* Rigidbody() const { return _rigidBody.Get(); }
    void SetRigidbody(engine::RigidBody* rigidBody) { _rigidBody = rigidBody; }
    ::AutoDeactivate* AutoDeactivate() const { return _autoDeactivate.Get(); }
    void SetAutoDeactivate(::AutoDeactivate* autoDeactivate) { _autoDeactivate = autoDeactivate; }

    void OnCreate() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;

    static void Describe(engine::TypeInfo<Projectile>& t);

private:
    engine::Ref<engine::RigidBody> _rigidBody;
    engine::Ref<::AutoDeactivate> _autoDeactivate;
};
