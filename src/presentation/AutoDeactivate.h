#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"

class Pool;

// Puts a pooled projectile or effect away once it has been out for longer than `_delay`: back into its
// pool when it has one, otherwise it is only deactivated.
class AutoDeactivate : public engine::LogicComponent {
public:
    static constexpr float kDefaultDelay = 1.f;

    void SetCurrentPool(Pool* pool) { _pool = pool; }  // the pool's owner, which outlives its elements
    void ReturnToPool();

    void OnActivate() override;
    void Update() override;

    static void Describe(engine::TypeInfo<AutoDeactivate>& t);

private:
    float _delay = kDefaultDelay;  // s
    float _timer = 0.f;            // s out so far
    Pool* _pool = nullptr;
};
