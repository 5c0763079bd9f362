#pragma once

#include "engine/rx/Observable.h"

namespace engine::rx {

// The value of a stream that only says "now".
struct Unit {
    friend bool operator==(Unit, Unit) = default;
};

// A one-shot timer on the game clock (scaled time, the rules of `engine::Wait`): each subscriber gets
// one value `seconds` after it subscribed, then completion. It runs on the world running at
// subscription; disposing the subscription first cancels it.
Observable<Unit> Timer(float seconds);

}  // namespace engine::rx
