#pragma once

#include <cstdint>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class HealthSystem;

// Heals its health system by a fixed amount on every heal the game broadcasts (a drink from a cow, a
// vampiric hit), with the heal effect where it stands. Listens only while active.
class HealthReplenisher : public engine::LogicComponent {
public:
    void SetHealthSystem(HealthSystem& healthSystem, std::int32_t healAmount);  // what the editor assigns

    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(engine::TypeInfo<HealthReplenisher>& t);

private:
    void OnHeal();

    engine::Ref<HealthSystem> _healthSystem;
    std::int32_t _healAmount = 0;
};
