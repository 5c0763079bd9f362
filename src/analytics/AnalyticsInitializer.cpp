/*
 * Passes the one start request on to the analytics manager and publishes the result as a flag.
 * Construct must supply the manager before InitializeSDKs is called; otherwise the start is only
 * logged. Each way through the first start ends in SetInitialized, which feeds the stream that
 * Initialized hands out.
 */
#include "analytics/AnalyticsInitializer.h"

#include <exception>

#include "analytics/AnalyticsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace Ostravine::Analytics {

void AnalyticsInitializer::Construct(AnalyticsManager& analyticsManager) {
    _analyticsManager = &analyticsManager;
}

void AnalyticsInitializer::InitializeSDKs(bool consentGiven, const std::string& userId) {
    if (_initialized) {
        return;
    }
    if (!_analyticsManager) {
        engine::LogError("OSTRAVINE ANALYTICS: the analytics initializer on '" + GetNode().Name() +
                         "' has no analytics manager; the game goes on without analytics");
    } else {
        try {
            _analyticsManager->Initialize(consentGiven, userId);
        } catch (const std::exception& error) {
            engine::LogError(std::string("OSTRAVINE ANALYTICS: analytics failed to start: ") + error.what());
        }
    }
    SetInitialized();
}

void AnalyticsInitializer::SetInitialized() {
    // Set before the notification, so a subscriber that queries the component from its callback
    // already sees true.
    _initialized = true;
    _initializedChanged.OnNext(true);
}

engine::rx::Observable<bool> AnalyticsInitializer::Initialized() const {
    // Holds a Ref instead of a bare this, because the observable may be subscribed to after the
    // component is gone; the subscriber then gets an empty subscription and no value.
    return engine::rx::Observable<bool>([self = engine::Ref<const AnalyticsInitializer>(this)](
                                            engine::rx::Observer<bool> observer) -> engine::rx::Subscription {
        const AnalyticsInitializer* initializer = self.Get();
        if (!initializer) {
            return {};
        }
        // Must come before the subscription below, which moves the callback away.
        if (observer.onNext) {
            observer.onNext(initializer->_initialized);
        }
        return initializer->_initializedChanged.AsObservable().Subscribe(std::move(observer.onNext),
                                                                         std::move(observer.onCompleted));
    });
}

}  // namespace Ostravine::Analytics
