/*
 * Finds a round's body and put-away timer on creation, then retires the round at its first
 * contact.
 */
#include "progression/Projectile.h"

#include "engine/core/Node.h"
#include "engine/physics/RigidBody.h"
#include "presentation/AutoDeactivate.h"

void Projectile::OnCreate() {
    // Looked up only when empty, so a reference set earlier is kept.
    if (!_rigidBody) {
        _rigidBody = GetComponent<engine::RigidBody>();
    }
    if (!_autoDeactivate) {
        _autoDeactivate = GetComponent<::AutoDeactivate>();
    }
}

void Projectile::OnContactEnter(engine::Collider& /*own*/, engine::Collider& /*other*/) {
    if (_autoDeactivate) {
        _autoDeactivate->ReturnToPool();
    } else {
        // Without a timer the node is just switched off.
        GetNode().SetActive(false);
    }
}

void Projectile::Describe(engine::TypeInfo<Projectile>& t) {
    t.Field("_rigidBody", &Projectile::_rigidBody).Field("_autoDeactivate", &Projectile::_autoDeactivate);
}
