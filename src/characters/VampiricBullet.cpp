/*
 * Sends the heal and the hit effect only when HitOpponent reports a hit.
 */
#include "characters/VampiricBullet.h"

#include "core/GameplayEvents.h"
#include "engine/core/Node.h"

void VampiricBullet::OnBulletCollision(engine::Collider& other) {
    if (HitOpponent(other)) {
        GameplayEvents::SendHealAction();
        GameplayEvents::SendVFXAction(VFXType::hit, GetNode().Position());
    }
}
