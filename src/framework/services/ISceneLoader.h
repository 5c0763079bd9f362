#pragma once

#include <memory>

#include "engine/rx/Observable.h"

namespace engine {
class AsyncOperation;
}

namespace Ostravine::Lite::Bootstrap {

// What the start-up publishes once the game scene began to load in the background with its activation
// held back: the load, and how long to wait before letting it activate.
struct SceneLoadStart {
    std::shared_ptr<engine::AsyncOperation> operation;
    float waitTime = 0.f;  // seconds of game time
};

// The start-up's scene loading, as its subscribers see it.
class ISceneLoader {
public:
    virtual ~ISceneLoader() = default;
    virtual engine::rx::Observable<SceneLoadStart> OnSceneLoadStarted() const = 0;
};

}  // namespace Ostravine::Lite::Bootstrap
