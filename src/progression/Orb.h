#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/content/TemplateRef.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "progression/OrbData.h"
#include "progression/OrbType.h"

class CharacterBehaviour;
class IOrbBullet;
class Pool;
class Projectile;

// A launcher of one kind of shot with a pool of its own rounds. It fires at its shooter's current
// target, on the shooter's side, with the shooter's bonus damage when the shooter asks for it. The
// concrete launcher placed in content is `DefaultOrb`.
class Orb : public engine::Component {
public:
    static constexpr float kMinAimDistance = 0.00001f;  // m; a target nearer the nozzle gets no push

    ::OrbType OrbType() const { return _orbType; }
    Pool* ProjectilePool() const { return _pool.get(); }

    // The pool of `_projectile` copies (growing on demand, `_amount` made now) whose idle rounds wait
    // under `root`. Built once: rounds already out keep returning to the first pool.
    void InitPool(engine::Node& root);
    // One round from the nozzle towards the shooter's target; nothing without a target or a pool.
    void Shoot();
    Projectile* GetProjectile();  // an active round from the pool, set to return to it, or null
    void ReturnToPool(Projectile& projectile);

    // What the editor assigns.
    void SetUp(CharacterBehaviour& shooter, ::OrbType type, engine::Node& nozzle,
               engine::TemplateRef projectile, std::int32_t amount);
    void SetOrbData(engine::AssetRef<OrbData> data) { _orbData = std::move(data); }

    static void Describe(engine::TypeInfo<Orb>& t);

protected:
    Orb();
    ~Orb() override;

private:
    IOrbBullet* TakeBullet(engine::Node& round);
    void TrackOut(engine::Node& round);
    void Launch(IOrbBullet& bullet, CharacterBehaviour& shooter, const CharacterBehaviour& target);

    engine::Ref<CharacterBehaviour> _characterBehaviour;
    ::OrbType _orbType = ::OrbType::Default;
    engine::AssetRef<OrbData> _orbData;
    engine::Ref<engine::Node> _nozzle;  // the orb's own node when unset
    engine::TemplateRef _projectile;
    std::int32_t _amount = 0;
    float _projectileSpeed = 0.f;  // not read: the speed is the orb data's
    std::unique_ptr<Pool> _pool;
    // Rounds handed out, some back by now: those still out when the orb goes are told their pool is gone.
    std::vector<engine::Ref<engine::Node>> _roundsOut;
    bool _refused = false;  // the template lacks a bullet or a rigid body: said once, never fires
};
