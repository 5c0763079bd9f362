#pragma once

#include <cstdint>

#include "characters/CharacterBehaviour.h"
#include "engine/content/AssetRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Object.h"
#include "progression/IOrbBullet.h"
#include "progression/OrbSetting.h"
#include "progression/Projectile.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

// A pooled round fired by an orb. It belongs to its shooter's team and hurts the first character of
// the other team it runs into (a solid contact beginning) by its base damage plus its shooter's bonus,
// tells that character who shot it, and goes back to its pool. It flies on through trigger volumes
// (detection spheres, zones) and past friends, walls and anything else, until its put-away timer
// takes it back.
//
// A round that has hit is back in its pool: nothing else it touches in the same physics step counts.
class Bullet : public Projectile, public IOrbBullet {
public:
    static constexpr const char* kBonusDamageLog = "Bonus Damage";

    // ---- IOrbBullet ----------------------------------------------------------------
    void SetBonusDamage(std::int32_t bonusDamage) override { _bonusDamage = bonusDamage; }
    void SetCharacterBehaviour(CharacterBehaviour* shooter) override { _characterBehaviour = shooter; }
    // At `spawnTransform`'s position and rotation, at rest, returning to `pool`, on `teamType`'s side.
    void Reset(Pool& pool, ::TeamType teamType, const engine::Node& spawnTransform) override;
    engine::RigidBody* Rigidbody() const override { return Projectile::Rigidbody(); }

    ::TeamType TeamType() const { return _teamType; }
    void SetTeamType(::TeamType teamType) { _teamType = teamType; }
    std::int32_t BaseDamage() const { return _damage; }
    std::int32_t BonusDamage() const { return _bonusDamage; }
    CharacterBehaviour* Shooter() const { return _characterBehaviour.Get(); }

    // ---- Engine callbacks ----------------------------------------------------------
    void OnCreate() override;
    void OnContactEnter(engine::Collider& own, engine::Collider& other) override;
    void OnCollision(const engine::Collision& collision) override;

    static void Describe(engine::TypeInfo<Bullet>& t);

protected:
    // What a solid contact with `other` does; the variants add their effects.
    virtual void OnBulletCollision(engine::Collider& other);
    // The character on `other`'s node, of either team, or null.
    static CharacterBehaviour* CharacterOf(const engine::Collider& other);
    // The hit of a character of the other team on `other`'s node: false, and nothing done, without one.
    bool HitOpponent(engine::Collider& other);
    // Logs the two damages, hurts `character` by their sum, names the shooter to it, and goes home.
    void Hit(CharacterBehaviour& character);
    bool IsOut() const { return IsActiveAndEnabled(); }

private:
    engine::AssetRef<OrbSetting> _settings;
    std::int32_t _damage = 0;
    engine::Ref<CharacterBehaviour> _characterBehaviour;
    std::int32_t _bonusDamage = 0;
    ::TeamType _teamType = ::TeamType::PlayerTeam;
};
