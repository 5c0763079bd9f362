#pragma once

#include <string>

#include "analytics/IAnalyticsProvider.h"

namespace Ostravine::Analytics {

class IFacebookWrapper;

// Starts the Facebook client when consent is given; it reports no events.
class FacebookProvider : public IAnalyticsProvider {
public:
    static constexpr const char* _nameTag = "OSTRAVINE ANALYTICS | [FacebookProvider]: ";

    FacebookProvider(IFacebookWrapper& facebookWrapper, bool loggingEnabled)
        : _facebookWrapper(facebookWrapper), _loggingEnabled(loggingEnabled) {}

    void Initialize(bool consent, const std::string& customUserId) override;

private:
    IFacebookWrapper& _facebookWrapper;
    bool _loggingEnabled = false;
};

}  // namespace Ostravine::Analytics
