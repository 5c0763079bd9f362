/*
 * Hits characters of the other team on collision, with an effect, and bats through contact, by
 * distance alone.
 */
#include "characters/WizardBullet.h"

#include <glm/geometric.hpp>

#include "characters/Bat.h"
#include "core/GameplayEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

void WizardBullet::OnBulletCollision(engine::Collider& other) {
    const CharacterBehaviour* character = CharacterOf(other);
    if (!character) {
        return;
    }
    if (character->TeamType() == TeamType()) {
        engine::Log(kNoDamageLog);
        return;
    }
    engine::Log(kDamageLog);
    // The result is not consulted: past the team test the effect is sent either way.
    HitOpponent(other);
    GameplayEvents::SendVFXAction(VFXType::hit, GetNode().Position());
}

void WizardBullet::OnContactStay(engine::Collider& /*own*/, engine::Collider& other) {
    if (!IsOut()) {
        return;
    }
    Bat* bat = other.GetNode().GetComponent<Bat>();
    if (!bat || bat->TeamType() == TeamType()) {
        return;
    }
    // Measured between node positions, not surfaces: 0.9 m hits, exactly 1 m does not.
    if (glm::distance(bat->GetNode().Position(), GetNode().Position()) < kBatReach) {
        Hit(*bat);
    }
}
