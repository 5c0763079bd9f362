#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/rx/Subscription.h"
#include "engine/sequence/Sequence.h"
#include "framework/services/ISceneLoader.h"

namespace Ostravine::Lite::Bootstrap {

// Lets the held-back game scene activate: on each published load it waits the published time, then
// until every hold added with `HoldActivationUntil` is ready, and only then allows the activation.
// Services that must be up before the game scene runs join here; the analytics start-up adds its
// "initialised" check from its own Construct. With no holds the wait time alone decides.
class SceneActivationGate : public engine::LogicComponent {
public:
    using Ready = std::function<bool()>;

    // ---- Injection -----------------------------------------------------------------
    // Subscribes here, before any first-frame step of the scene, so that no load can start unseen.
    void Construct(ISceneLoader& sceneLoader);

    // ---- Holds ---------------------------------------------------------------------
    void HoldActivationUntil(Ready ready);  // checked every frame once the wait time has passed

    static void Describe(engine::TypeInfo<SceneActivationGate>& t) {
        t.Inject(&SceneActivationGate::Construct);
    }

private:
    void OnSceneLoadStarted(const SceneLoadStart& start);
    bool HoldsAreReady() const;
    engine::Sequence Co_ReleaseActivation(std::shared_ptr<engine::AsyncOperation> operation, float waitTime);

    std::vector<Ready> _holds;
    engine::rx::Subscription _loadStarted;
};

}  // namespace Ostravine::Lite::Bootstrap
