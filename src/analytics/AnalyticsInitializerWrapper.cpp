/*
 * Ties the activation of a loading scene to analytics start-up. A published load starts analytics
 * at once, then a timer runs for the load's wait time, and only after that is the initializer's
 * flag observed. Activation is released through the load's shared operation, which the callbacks
 * keep alive by holding copies of it.
 */
#include "analytics/AnalyticsInitializerWrapper.h"

#include <exception>
#include <string>

#include "analytics/AnalyticsInitializer.h"
#include "analytics/UserIdManager.h"
#include "engine/core/Log.h"
#include "engine/rx/Timer.h"
#include "engine/scene/AsyncOperation.h"
#include "framework/services/ISceneLoader.h"

namespace Ostravine::Analytics {

void AnalyticsInitializerWrapper::Construct(Lite::Bootstrap::ISceneLoader& sceneLoader,
                                            AnalyticsInitializer& analyticsInitializer) {
    _sceneLoader = &sceneLoader;
    _analyticsInitializer = &analyticsInitializer;
    sceneLoader.OnSceneLoadStarted()
        .Subscribe([this](const Lite::Bootstrap::SceneLoadStart& start) { OnSceneLoadStarted(start); })
        .AddTo(*this);
}

void AnalyticsInitializerWrapper::OnSceneLoadStarted(const Lite::Bootstrap::SceneLoadStart& start) {
    // Comes before the check of the operation, so a load published without one still starts
    // analytics. Repeated loads are harmless here, as the initializer ignores later starts.
    InitializeAnalytics();
    if (!start.operation) {
        return;
    }
    engine::rx::Timer(start.waitTime)
        .Subscribe([this, operation = start.operation](engine::rx::Unit) {
            AllowActivationOnceInitialized(operation);
        })
        .AddTo(*this);
}

// Without an id the services still start, under an empty one: a game that cannot start analytics
// must still start.
void AnalyticsInitializerWrapper::InitializeAnalytics() {
    std::string userId;
    try {
        userId = UserIdManager().GetUserId();
    } catch (const std::exception& error) {
        engine::LogError(std::string("OSTRAVINE ANALYTICS: the user id could not be made: ") + error.what());
    }
    if (AnalyticsInitializer* initializer = _analyticsInitializer.Get()) {
        initializer->InitializeSDKs(true, userId);
    }
}

void AnalyticsInitializerWrapper::AllowActivationOnceInitialized(
    std::shared_ptr<engine::AsyncOperation> operation) {
    AnalyticsInitializer* initializer = _analyticsInitializer.Get();
    // With the initializer gone no report would ever come, so the scene is released now instead of
    // being held for ever.
    if (!initializer) {
        operation->allowSceneActivation = true;
        return;
    }
    // The flag is replayed on subscription: if analytics came up during the wait, activation is
    // allowed inside this call, while an initial false is ignored until true follows.
    initializer->Initialized()
        .Subscribe([operation](bool initialized) {
            if (initialized) {
                operation->allowSceneActivation = true;
            }
        })
        .AddTo(*this);
}

}  // namespace Ostravine::Analytics
