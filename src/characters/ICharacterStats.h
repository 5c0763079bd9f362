#pragma once

#include <cstdint>

// A fighting character's stats as its settings give them.
class ICharacterStats {
public:
    virtual ~ICharacterStats() = default;
    virtual float MovementSpeed() const = 0;
    virtual float AttackRange() const = 0;
    virtual float RotateSpeed() const = 0;
    virtual std::int32_t MaxHp() const = 0;
    virtual float ChaseRange() const = 0;
};
