/*
 * Computes a maximum health from a base and a stat's bonus and hands it to the health system.
 * Start finds the manager, subscribes and applies the first value; each stat change then runs
 * UpdateStats again. The base is kept apart from the last maximum set here, and comparing that
 * maximum with the system's own tells whether someone else changed it.
 */
#include "characters/HealthStatHelper.h"

#include <utility>

#include "characters/HealthSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "progression/StatManager.h"

void HealthStatHelper::SetHealthSystem(HealthSystem& healthSystem, std::string id) {
    _healthSystem = healthSystem;
    _id = std::move(id);
}

// Found before the first frame, when the whole scene is there; listened to while active, so that a
// character brought back to life hears stat changes again.
void HealthStatHelper::Start() {
    if (StatManager* stats = GetScene().FindComponent<StatManager>(true)) {
        _statManager = *stats;
    } else {
        engine::LogWarning("HealthStatHelper on " + GetNode().Name() + ": the scene has no StatManager");
        return;
    }
    _statManager->OnStatsChanged.Subscribe(this, &HealthStatHelper::UpdateStats);
    UpdateStats();
}

void HealthStatHelper::OnActivate() {
    StatManager* stats = _statManager.Get();
    // Before Start has run, subscribing is left to Start, which keeps the two from both adding a
    // listener.
    if (stats && HasStarted()) {
        stats->OnStatsChanged.Subscribe(this, &HealthStatHelper::UpdateStats);
    }
}

void HealthStatHelper::OnDeactivate() {
    if (StatManager* stats = _statManager.Get()) {
        stats->OnStatsChanged.Unsubscribe(this, &HealthStatHelper::UpdateStats);
    }
}

void HealthStatHelper::UpdateStats() {
    HealthSystem* health = _healthSystem.Get();
    if (!health) {
        return;
    }
    // The field and the system get the same value; the next calculation relies on that to
    // recognise its own maximum.
    _maxHealth = CalculateMaxHealth();
    health->SetHealth(_maxHealth);
}

int HealthStatHelper::CalculateMaxHealth() {
    HealthSystem* health = _healthSystem.Get();
    if (!health) {
        return _maxHealth;
    }
    // With a maximum of 10 and a bonus of 5, the first call takes 10 as base and gives 15. A later
    // bonus of 8 finds 15 unchanged and gives 18, not 23. Had someone set 20 meanwhile, 20 would
    // be the base.
    if (!_hasBase || health->MaxHp() != _maxHealth) {
        _baseMaxHp = health->MaxHp();
        _hasBase = true;
    }
    StatManager* stats = _statManager.Get();
    if (!stats || !stats->IfStatExits(_id)) {
        return _baseMaxHp;
    }
    // Halves go to the even number: 10 plus 2.5 gives 12, 11 plus 2.5 gives 14.
    return engine::RoundHalfToEven(stats->GetSimpleStat(_id).BonusValue + static_cast<float>(_baseMaxHp));
}

void HealthStatHelper::Describe(engine::TypeInfo<HealthStatHelper>& t) {
    t.Field("_id", &HealthStatHelper::_id)
        .Field("_healthSystem", &HealthStatHelper::_healthSystem)
        .Field("_maxHealth", &HealthStatHelper::_maxHealth);
}
