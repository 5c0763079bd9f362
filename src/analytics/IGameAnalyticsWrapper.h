#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analytics/GAProgression.h"

namespace Ostravine::Analytics {

// The game's one way into the GameAnalytics service, so that the manager and its providers run (and are
// tested) without it. Events sent before `Initialize` are the implementation's to keep or drop.
class IGameAnalyticsWrapper {
public:
    virtual ~IGameAnalyticsWrapper() = default;

    virtual void Initialize(const std::string& customUserId) = 0;  // starts the service for this user
    // A progression event for `progress` (a level as text), with the score when there is one.
    virtual void SendProgressEvent(GAProgression status, const std::string& progress,
                                   std::optional<std::int32_t> score) = 0;
    // A design event named `eventName` (parts joined by ':'), with its value when there is one.
    virtual void SendDesignEvent(const std::string& eventName, std::optional<float> eventValue) = 0;
};

}  // namespace Ostravine::Analytics
