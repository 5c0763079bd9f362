#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}
class AbilityController;
class Vampire;

// The vampire's attack cadence: on every frame with an enemy in range it counts time, and each time
// the count passes the delay the ability controller shoots one active orb (none assigned: no shot).
// Leaving range keeps the count, so a foe met again is shot at the moment the last delay runs out.
class VampireAttackComponent : public engine::LogicComponent {
public:
    static constexpr float kDefaultAttackDelay = 0.5f;  // s between two shots

    void Attack();
    float Timer() const { return _timer; }

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeInfo<VampireAttackComponent>& t);

private:
    engine::Ref<AbilityController> _abilityController;
    engine::Ref<Vampire> _vampire;
    float _attackDelay = kDefaultAttackDelay;  // s [Limit: >= 0]
    engine::Ref<engine::Node> _attackPoint;    // kept for the editor, not read
    float _timer = 0.f;
    bool _listening = false;
};
