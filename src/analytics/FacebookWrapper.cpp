/*
 * Treats a non-empty app id as a started client and logs activations when logging is on.
 */
#include "analytics/FacebookWrapper.h"

#include "analytics/AnalyticsSettings.h"
#include "engine/core/Log.h"

namespace Ostravine::Analytics {

void FacebookWrapper::Initialize() {
    // Once started, a further call is one more activation. With an empty app id the flag stays
    // false and each call tries again.
    if (_sdkInitialized) {
        ActivateApp();
        return;
    }
    _sdkInitialized = !_analyticsSettings.FacebookAppId().empty();
    OnInitComplete();
}

void FacebookWrapper::OnInitComplete() {
    if (_sdkInitialized) {
        ActivateApp();
    } else if (_analyticsSettings.LoggingEnabled()) {
        engine::LogWarning("OSTRAVINE ANALYTICS: Failed to Initialize the Facebook SDK");
    }
}

void FacebookWrapper::ActivateApp() const {
    if (_analyticsSettings.LoggingEnabled()) {
        engine::Log("OSTRAVINE ANALYTICS: Facebook app activation");
    }
}

}  // namespace Ostravine::Analytics
