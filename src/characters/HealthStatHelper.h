#pragma once

#include <cstdint>
#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class HealthSystem;
class StatManager;

// Raises a health system's maximum by an upgradeable stat's bonus and refills it on every stat change.
// The bonus is added to a fixed base, the maximum the system had before this helper first changed it,
// so that repeated stat changes do not stack the bonus. A maximum set by someone else since becomes
// the new base.
class HealthStatHelper : public engine::LogicComponent {
public:
    void SetHealthSystem(HealthSystem& healthSystem, std::string id);  // what the editor assigns

    void UpdateStats();
    int CalculateMaxHealth();
    std::int32_t MaxHealth() const { return _maxHealth; }

    void OnActivate() override;
    void Start() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<HealthStatHelper>& t);

private:
    std::string _id = "id";
    engine::Ref<HealthSystem> _healthSystem;
    std::int32_t _maxHealth = 0;  // the last maximum this helper set
    engine::Ref<StatManager> _statManager;
    std::int32_t _baseMaxHp = 0;
    bool _hasBase = false;
};
