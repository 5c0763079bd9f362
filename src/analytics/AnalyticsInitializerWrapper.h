#pragma once

#include <memory>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AsyncOperation;
}
namespace Ostravine::Lite::Bootstrap {
class ISceneLoader;
struct SceneLoadStart;
}  // namespace Ostravine::Lite::Bootstrap

namespace Ostravine::Analytics {

class AnalyticsInitializer;

// The analytics start-up of the bootstrap scene, and the one thing that lets the held-back game scene
// activate: at each published load it starts analytics with the player's id, waits the published
// time, then waits until analytics report initialised.
class AnalyticsInitializerWrapper : public engine::LogicComponent {
public:
    // Subscribes here rather than in Start, so that a load published by the loader's own Start is
    // heard whatever order the Starts run in.
    void Construct(Lite::Bootstrap::ISceneLoader& sceneLoader, AnalyticsInitializer& analyticsInitializer);

    static void Describe(engine::TypeInfo<AnalyticsInitializerWrapper>& t) {
        t.Inject(&AnalyticsInitializerWrapper::Construct);
    }

private:
    void OnSceneLoadStarted(const Lite::Bootstrap::SceneLoadStart& start);
    void InitializeAnalytics();
    void AllowActivationOnceInitialized(std::shared_ptr<engine::AsyncOperation> operation);

    Lite::Bootstrap::ISceneLoader* _sceneLoader = nullptr;
    engine::Ref<AnalyticsInitializer> _analyticsInitializer;
};

}  // namespace Ostravine::Analytics
