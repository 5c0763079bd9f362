/*
 * Carries a round from its launch to its hit. Reset places it at the nozzle and gives it a pool
 * and a team; a solid contact then passes through OnCollision and OnBulletCollision to
 * HitOpponent, which calls Hit only for a character of another team. Set the shooter and bonus
 * damage separately, since Reset leaves both as they were.
 */
#include "characters/Bullet.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "presentation/AutoDeactivate.h"

void Bullet::OnCreate() {
    Projectile::OnCreate();
    // Read once at creation, so a later change to the settings' damage does not reach this round.
    _damage = _settings ? _settings->Damage : 0;
}

void Bullet::Reset(Pool& pool, ::TeamType teamType, const engine::Node& spawnTransform) {
    engine::Node& node = GetNode();
    node.SetPosition(spawnTransform.Position());
    node.SetRotation(spawnTransform.Rotation());
    if (::AutoDeactivate* autoDeactivate = AutoDeactivate()) {
        autoDeactivate->SetCurrentPool(&pool);
    }
    _teamType = teamType;
    if (engine::RigidBody* body = Rigidbody()) {
        // A pooled body may still carry the speed and spin of its last flight.
        body->SetVelocity(glm::vec3(0.f));
        body->SetAngularVelocity(glm::vec3(0.f));
    }
}

// Unlike a plain projectile, a bullet is not put away by the trigger volumes it crosses: the shooter's
// own detection sphere holds its nozzle.
void Bullet::OnContactEnter(engine::Collider& /*own*/, engine::Collider& /*other*/) {}

void Bullet::OnCollision(const engine::Collision& collision) {
    if (collision.phase == engine::ContactPhase::Enter && collision.collider && IsOut()) {
        OnBulletCollision(*collision.collider);
    }
}

void Bullet::OnBulletCollision(engine::Collider& other) {
    HitOpponent(other);
}

CharacterBehaviour* Bullet::CharacterOf(const engine::Collider& other) {
    // Only the collider's own node is searched, not its parents.
    return other.GetNode().GetComponent<CharacterBehaviour>();
}

bool Bullet::HitOpponent(engine::Collider& other) {
    CharacterBehaviour* character = CharacterOf(other);
    if (!character || character->TeamType() == _teamType) {
        return false;
    }
    Hit(*character);
    return true;
}

void Bullet::Hit(CharacterBehaviour& character) {
    engine::Log(kBonusDamageLog + std::to_string(_damage) + std::to_string(_bonusDamage));
    character.TakeDamage(_bonusDamage + _damage);
    // The damage stands even without a shooter; only the naming of the attacker is skipped.
    if (CharacterBehaviour* shooter = _characterBehaviour.Get()) {
        character.RegisterAttacker(*shooter);
    }
    if (::AutoDeactivate* autoDeactivate = AutoDeactivate()) {
        autoDeactivate->ReturnToPool();
    } else {
        // Without the pool component the node is switched off instead, which also makes IsOut
        // false.
        GetNode().SetActive(false);
    }
}

void Bullet::Describe(engine::TypeInfo<Bullet>& t) {
    t.Base<Projectile>()
        .Field("_settings", &Bullet::_settings)
        .Field("_bonusDamage", &Bullet::_bonusDamage)
        .Field("_teamType", &Bullet::_teamType);
}
