#pragma once

#include "analytics/IFacebookWrapper.h"

namespace Ostravine::Analytics {

class AnalyticsSettings;

// The Facebook client of a build without one: it starts when the settings name an app id, and then
// reports app activations, each only as a log line (with logging on); nothing leaves the machine.
class FacebookWrapper : public IFacebookWrapper {
public:
    explicit FacebookWrapper(const AnalyticsSettings& analyticsSettings)
        : _analyticsSettings(analyticsSettings) {}

    void Initialize() override;
    bool IsSdkInitialized() const { return _sdkInitialized; }

private:
    void OnInitComplete();
    void ActivateApp() const;

    const AnalyticsSettings& _analyticsSettings;
    bool _sdkInitialized = false;
};

}  // namespace Ostravine::Analytics
