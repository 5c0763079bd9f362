/*
 * Holds back the activation of a loading scene until a minimum time has passed and all the
 * registered checks agree. The published load starts a sequence that shares ownership of the
 * operation, waits, polls the checks and then sets the flag that lets the scene come up.
 */
#include "framework/services/SceneActivationGate.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/AsyncOperation.h"

namespace Ostravine::Lite::Bootstrap {

void SceneActivationGate::Construct(ISceneLoader& sceneLoader) {
    _loadStarted = sceneLoader.OnSceneLoadStarted().Subscribe(
        [this](const SceneLoadStart& start) { OnSceneLoadStarted(start); });
}

void SceneActivationGate::HoldActivationUntil(Ready ready) {
    // An empty function is dropped here, because calling it later in `HoldsAreReady` would throw.
    if (ready) {
        _holds.push_back(std::move(ready));
    }
}

void SceneActivationGate::OnSceneLoadStarted(const SceneLoadStart& start) {
    if (!start.operation) {
        return;
    }
    // A gate that cannot run its wait must not keep the game scene from coming up for ever.
    if (!IsActiveAndEnabled()) {
        engine::LogWarning("OSTRAVINE LITE: the scene activation gate on '" + GetNode().Name() +
                           "' is inactive; the scene activates without waiting");
        start.operation->allowSceneActivation = true;
        return;
    }
    StartSequence(Co_ReleaseActivation(start.operation, start.waitTime));
}

bool SceneActivationGate::HoldsAreReady() const {
    // True for an empty list, and stops at the first check that is not ready, so later ones may
    // not be called on each poll.
    return std::all_of(_holds.begin(), _holds.end(), [](const Ready& ready) { return ready(); });
}

engine::Sequence SceneActivationGate::Co_ReleaseActivation(std::shared_ptr<engine::AsyncOperation> operation,
                                                           float waitTime) {
    co_await engine::Wait(waitTime);
    // The list is read afresh at each poll, so a hold added during the wait above still counts.
    co_await engine::WaitUntil([this] { return HoldsAreReady(); });
    operation->allowSceneActivation = true;
}

}  // namespace Ostravine::Lite::Bootstrap
