#pragma once

// Anything a projectile or an ability can hurt.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void Damage(float damage) = 0;
};
