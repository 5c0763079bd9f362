/*
 * Holds current and maximum health and announces changes to the bar and then to listeners. Each
 * operation writes its fields before it raises anything, so a listener that reads them back sees
 * the new values. A deadly hit goes through RaiseKill and then RaiseHealthChange, which reads the
 * fields afresh and so reports what a kill listener may have set.
 */
#include "characters/HealthSystem.h"

#include <algorithm>
#include <limits>

#include "characters/HealthBar.h"

namespace {
// Health kept in range of its type: a huge heal or negative damage saturates instead of wrapping.
std::int32_t Saturated(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

void HealthSystem::SetHealthBar(HealthBar& bar) {
    _healthBar = bar;
}

void HealthSystem::SetHealth(std::int32_t health) {
    _maxHp = health;
    _currentHp = health;
    RaiseHealthChange();
}

void HealthSystem::TakeDamage(std::int32_t damage) {
    // Subtracted in 64 bits because a large negative damage could overflow the 32-bit type before
    // Saturated sees it.
    const std::int64_t left = static_cast<std::int64_t>(_currentHp) - damage;
    // The first test keeps negative damage from reviving: at 0 health a damage of -5 leaves 5, yet
    // health stays 0 and the kill is raised again.
    if (_currentHp <= 0 || left <= 0) {
        _currentHp = 0;
        RaiseKill();
    } else {
        _currentHp = Saturated(left);
    }
    RaiseHealthChange();
}

void HealthSystem::Heal(std::int32_t healAmount) {
    // Also spares health that negative damage has lifted above the maximum; the min below would
    // cut it back.
    if (_currentHp >= _maxHp) {
        return;
    }
    _currentHp =
        Saturated(std::min<std::int64_t>(static_cast<std::int64_t>(_currentHp) + healAmount, _maxHp));
    RaiseHealthChange();
}

void HealthSystem::ResetHealthBar() {
    _currentHp = _maxHp;
    RaiseHealthChange();
    // RaiseKill hides the bar, and here it is shown again; Heal and SetHealth leave it hidden.
    if (HealthBar* bar = _healthBar.Get()) {
        bar->EnableBar();
    }
}

void HealthSystem::RaiseHealthChange() {
    if (HealthBar* bar = _healthBar.Get()) {
        bar->UpdateHealthBar(_currentHp, _maxHp);
    }
    OnHealthChange.Raise(_currentHp, _maxHp);
}

void HealthSystem::RaiseKill() {
    if (HealthBar* bar = _healthBar.Get()) {
        bar->DisableBar();
    }
    KillEvent.Raise();
}

void HealthSystem::Describe(engine::TypeInfo<HealthSystem>& t) {
    t.Field("_healthBar", &HealthSystem::_healthBar)
        .Field("_maxHp", &HealthSystem::_maxHp)
        .Field("_currentHp", &HealthSystem::_currentHp)
        .Field("OnHealthChange", &HealthSystem::OnHealthChange)
        .Field("KillEvent", &HealthSystem::KillEvent)
        .Operation("SetHealth", &HealthSystem::SetHealth)
        .Operation("TakeDamage", &HealthSystem::TakeDamage)
        .Operation("Heal", &HealthSystem::Heal)
        .Operation("ResetHealthBar", &HealthSystem::ResetHealthBar);
}
