/*
 * Counts frame time while the node is active and puts the node away once the count is past the
 * delay.
 */
#include "presentation/AutoDeactivate.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "presentation/Pool.h"

void AutoDeactivate::OnActivate() {
    // A pooled node is used again, so time left from its last outing must not shorten this one.
    _timer = 0.f;
}

void AutoDeactivate::Update() {
    _timer += engine::Time::DeltaTime();
    if (_timer > _delay) {
        ReturnToPool();
    }
}

void AutoDeactivate::ReturnToPool() {
    _timer = 0.f;
    if (_pool) {
        _pool->ReturnElement(GetNode());
    } else {
        GetNode().SetActive(false);
    }
}

void AutoDeactivate::Describe(engine::TypeInfo<AutoDeactivate>& t) {
    t.Field("_delay", &AutoDeactivate::_delay).Field("_timer", &AutoDeactivate::_timer);
}
