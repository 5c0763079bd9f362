#pragma once

#include <string>

namespace Ostravine::Analytics {

// One outside analytics service as the manager sees it: started once, with the player's consent and
// the anonymous user id every service is told.
class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;
    virtual void Initialize(bool consent, const std::string& customUserId) = 0;
};

}  // namespace Ostravine::Analytics
