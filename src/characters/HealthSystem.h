#pragma once

#include <cstdint>

#include "engine/content/TypeInfo.h"
#include "engine/content/WiredEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class HealthBar;

// Whole-number health and its maximum for anything that can be hurt: a character or a cow. Every
// change is reported, and reaching 0 raises the kill event first. A system at 0 raises the kill event
// again on every further hit, so its listeners must be content to hear it more than once.
class HealthSystem : public engine::LogicComponent {
public:
    void SetHealthBar(HealthBar& bar);  // what the editor assigns

    std::int32_t MaxHp() const { return _maxHp; }
    std::int32_t CurrentHp() const { return _currentHp; }

    void SetHealth(std::int32_t health);  // maximum and current both become `health`
    void SetMaxHealth(std::int32_t MaxHealth) { SetHealth(MaxHealth); }
    // A negative damage heals, past the maximum too.
    void TakeDamage(std::int32_t damage);
    void Heal(std::int32_t healAmount);  // never past the maximum; nothing at all when full
    void ResetHealthBar();               // full again, and the bar shown

    engine::WiredEvent<std::int32_t, std::int32_t> OnHealthChange;  // (current, max) after every change
    engine::WiredEvent<> KillEvent;                                 // health reached 0, or was hit at 0

    static void Describe(engine::TypeInfo<HealthSystem>& t);

private:
    // The bar hears of a change before anyone else, as the first listener of each event would, and is
    // reached through its reference so that a bar destroyed first is simply skipped.
    void RaiseHealthChange();
    void RaiseKill();

    engine::Ref<HealthBar> _healthBar;
    std::int32_t _maxHp = 0;
    std::int32_t _currentHp = 0;
};
