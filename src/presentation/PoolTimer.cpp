/*
 * Advances one lent element's timer by a frame and, past the delay, puts the element away and
 * tells the listeners.
 */
#include "presentation/PoolTimer.h"

#include "engine/core/Time.h"
#include "presentation/Pool.h"

void PoolTimer::Update() {
    engine::Node* element = _pooledObject.Get();
    if (!element) {
        return;
    }
    _timer += engine::Time::DeltaTime();
    if (_timer > _delay) {
        if (_pool) {
            _pool->ReturnElement(*element);
        } else {
            element->SetActive(false);
        }
        _timer = 0.f;
        // Raised last, because the pooler's handler takes this timer off its list and frees it
        // soon after.
        OnTimerComplete.Raise();
    }
}
