/*
 * Requests the hitElectric effect at the bullet's own position once HitOpponent returns true.
 */
#include "characters/FrostBulletcs.h"

#include "core/GameplayEvents.h"
#include "engine/core/Node.h"

void FrostBulletcs::OnBulletCollision(engine::Collider& other) {
    if (HitOpponent(other)) {
        GameplayEvents::SendVFXAction(VFXType::hitElectric, GetNode().Position());
    }
}
