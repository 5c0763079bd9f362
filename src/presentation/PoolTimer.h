#pragma once

#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

class Pool;

// Counts the scaled game time an element has been out and returns it to its pool once the time is
// strictly past the delay. An element destroyed while out stops the count for good.
class PoolTimer {
public:
    PoolTimer(Pool* pool, engine::Node& pooledObject, float duration)
        : _delay(duration), _pool(pool), _pooledObject(pooledObject) {}

    void Update();  // one frame; the pooler calls it every frame

    engine::Event<> OnTimerComplete;  // after the element went back

private:
    float _delay = 1.f;
    float _timer = 0.f;
    Pool* _pool;
    engine::Ref<engine::Node> _pooledObject;
};
