/*
 * Fires pooled rounds at the shooter's current target. Shoot takes a round from the pool, checks
 * through TakeBullet that it can fly, and has Launch arm, place and push it. InitPool must have
 * run before, or Shoot does nothing and GetProjectile returns null. TrackOut remembers rounds
 * handed out, so that the destructor can cut those still active loose from the pool that goes with
 * the orb.
 */
#include "progression/Orb.h"

#include <string>

#include <glm/geometric.hpp>

#include "characters/CharacterBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/RigidBody.h"
#include "presentation/AutoDeactivate.h"
#include "presentation/Pool.h"
#include "progression/IOrbBullet.h"
#include "progression/Projectile.h"

Orb::Orb() = default;
// A shooter can go while its rounds fly (an enemy removed with its level): they then put themselves
// away without a pool rather than into the one freed with the orb.
Orb::~Orb() {
    // The pool member is freed only after this body has run, so it still exists while the timers
    // let go of it.
    for (const engine::Ref<engine::Node>& round : _roundsOut) {
        if (round && round->IsActiveSelf()) {
            if (auto* timer = round->GetComponent<AutoDeactivate>()) {
                timer->SetCurrentPool(nullptr);
            }
        }
    }
}

void Orb::TrackOut(engine::Node& round) {
    std::erase_if(_roundsOut,
                  [](const engine::Ref<engine::Node>& out) { return !out || !out->IsActiveSelf(); });
    _roundsOut.emplace_back(round);
}

void Orb::InitPool(engine::Node& root) {
    if (!_pool) {
        _pool = std::make_unique<Pool>(true, _projectile, _amount, root);
    }
}

void Orb::Shoot() {
    CharacterBehaviour* shooter = _characterBehaviour.Get();
    CharacterBehaviour* target = shooter ? shooter->CurrentTarget() : nullptr;
    if (!target || !_pool || _refused) {
        return;
    }
    engine::Node* round = _pool->GetElement();
    if (!round) {
        return;
    }
    // Taken from under the pool's root, so that the round does not move with that node in flight.
    round->SetParent(nullptr, true);
    if (IOrbBullet* bullet = TakeBullet(*round)) {
        Launch(*bullet, *shooter, *target);
        TrackOut(*round);
    }
}

IOrbBullet* Orb::TakeBullet(engine::Node& round) {
    auto* bullet = round.GetComponent<IOrbBullet>();
    if (bullet && bullet->Rigidbody()) {
        return bullet;
    }
    // Set for good: Shoot returns early from now on, so the error is logged once. The round still
    // goes back to the pool.
    _refused = true;
    engine::LogError("Orb on " + GetNode().Path() + ": field _projectile: the template \"" +
                     _projectile.Path() + "\" has no " + (bullet ? "rigid body" : "Bullet") +
                     "; this orb does not fire");
    _pool->ReturnElement(round);
    return nullptr;
}

void Orb::Launch(IOrbBullet& bullet, CharacterBehaviour& shooter, const CharacterBehaviour& target) {
    if (shooter.AddBonusDamage()) {
        engine::Log("Adding damamge" + std::to_string(shooter.BonusDamage()));
        bullet.SetBonusDamage(shooter.BonusDamage());
    }
    bullet.SetCharacterBehaviour(&shooter);
    const engine::Node& nozzle = _nozzle ? *_nozzle : GetNode();
    // Reset leaves the round at rest, so the push has to come after it.
    bullet.Reset(*_pool, shooter.TeamType(), nozzle);

    // A target at (3, 0, 4) from the nozzle is 5 away, giving direction (0.6, 0, 0.8); a speed of
    // 10 pushes with (6, 0, 8).
    const glm::vec3 toTarget = target.GetNode().Position() - nozzle.Position();
    const float distance = glm::length(toTarget);
    // The limit also keeps a target right on the nozzle from causing a division by 0.
    const glm::vec3 direction = distance > kMinAimDistance ? toTarget / distance : glm::vec3(0.f);
    const float speed = _orbData ? _orbData->ProjectileSpeed : OrbData::kDefaultProjectileSpeed;
    bullet.Rigidbody()->AddForce(direction * speed);
}

Projectile* Orb::GetProjectile() {
    if (!_pool) {
        return nullptr;
    }
    auto* projectile = _pool->GetElement<Projectile>();
    if (projectile && projectile->AutoDeactivate()) {
        projectile->AutoDeactivate()->SetCurrentPool(_pool.get());
        TrackOut(projectile->GetNode());
    }
    return projectile;
}

void Orb::ReturnToPool(Projectile& projectile) {
    if (_pool) {
        _pool->ReturnElement(projectile.GetNode());
    }
}

// InitPool hands the template and amount to the pool once, so values given after that do not reach
// a pool already built.
void Orb::SetUp(CharacterBehaviour& shooter, ::OrbType type, engine::Node& nozzle,
                engine::TemplateRef projectile, std::int32_t amount) {
    _characterBehaviour = shooter;
    _orbType = type;
    _nozzle = nozzle;
    _projectile = std::move(projectile);
    _amount = amount;
}

void Orb::Describe(engine::TypeInfo<Orb>& t) {
    t.Field("_characterBehaviour", &Orb::_characterBehaviour)
        .Field("_orbType", &Orb::_orbType)
        .Field("_orbData", &Orb::_orbData)
        .Field("_nozzle", &Orb::_nozzle)
        .Field("_projectile", &Orb::_projectile)
        .Field("_amount", &Orb::_amount)
        .Field("_projectileSpeed", &Orb::_projectileSpeed);
}
