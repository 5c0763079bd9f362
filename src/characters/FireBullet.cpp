/*
 * Requests the hitFire effect at the bullet's own position once HitOpponent returns true.
 */
#include "characters/FireBullet.h"

#include "core/GameplayEvents.h"
#include "engine/core/Node.h"

void FireBullet::OnBulletCollision(engine::Collider& other) {
    if (HitOpponent(other)) {
        GameplayEvents::SendVFXAction(VFXType::hitFire, GetNode().Position());
    }
}
