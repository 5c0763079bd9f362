#pragma once

#include "analytics/ITenjinWrapper.h"

namespace Ostravine::Lite::Utils {
class ISaveSystem;
}

namespace Ostravine::Analytics {

class AnalyticsSettings;

// The Tenjin client is listed but never called: starting it does nothing. The store, the settings and
// the first-launch keys are kept for the day it is.
class TenjinWrapper : public ITenjinWrapper {
public:
    static constexpr const char* kFirstLaunchKey = "Game:FirstLaunch";
    static constexpr const char* kFirstLaunchTimeKey = "Game:FirstLaunchTime";
    static constexpr const char* kCurrentConversionKey = "Game:CurrentConversion";

    TenjinWrapper(Lite::Utils::ISaveSystem& saveSystem, const AnalyticsSettings& analyticsSettings)
        : _saveSystem(saveSystem), _analyticsSettings(analyticsSettings) {}

    void Initialize(bool consentGiven) override;

private:
    [[maybe_unused]] Lite::Utils::ISaveSystem& _saveSystem;
    [[maybe_unused]] const AnalyticsSettings& _analyticsSettings;
};

}  // namespace Ostravine::Analytics
