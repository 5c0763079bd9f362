#pragma once

#include <string>

#include "analytics/IAnalyticsProvider.h"

namespace Ostravine::Analytics {

class ITenjinWrapper;

// Hands the consent to the Tenjin client; it reports no events.
class TenjinProvider : public IAnalyticsProvider {
public:
    static constexpr const char* _nameTag = "OSTRAVINE ANALYTICS | [TenjinProvider]: ";

    TenjinProvider(ITenjinWrapper& tenjinWrapper, bool loggingEnabled)
        : _tenjinWrapper(tenjinWrapper), _loggingEnabled(loggingEnabled) {}

    void Initialize(bool consent, const std::string& customUserId) override;

private:
    ITenjinWrapper& _tenjinWrapper;
    bool _loggingEnabled = false;
};

}  // namespace Ostravine::Analytics
