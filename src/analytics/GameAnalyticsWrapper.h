#pragma once

#include <memory>

#include "analytics/GARestClient.h"
#include "analytics/GameAnalyticsConfig.h"
#include "analytics/GameAnalyticsService.h"
#include "analytics/IGameAnalyticsWrapper.h"
#include "engine/core/Object.h"

namespace Ostravine::Analytics {

// The game's GameAnalytics service: a REST client (`GARestClient`) pumped by the scene component on
// the persistent node "GameAnalytics". Events sent before `Initialize` are left out with a warning
// (the analytics manager queues its own until then).
class GameAnalyticsWrapper : public IGameAnalyticsWrapper {
public:
    explicit GameAnalyticsWrapper(GameAnalyticsConfig config);
    ~GameAnalyticsWrapper() override;  // the service component stays, detached
    GameAnalyticsWrapper(const GameAnalyticsWrapper&) = delete;
    GameAnalyticsWrapper& operator=(const GameAnalyticsWrapper&) = delete;

    // Makes sure the running world has the service component on a node named "GameAnalytics" (made in
    // the persistent scene when there is none), sets the user id and starts the session.
    void Initialize(const std::string& customUserId) override;
    void SendProgressEvent(GAProgression status, const std::string& progress,
                           std::optional<std::int32_t> score) override;
    void SendDesignEvent(const std::string& eventName, std::optional<float> eventValue) override;

    const GARestClient& Client() const { return _client; }

private:
    void AttachService();

    GARestClient _client;
    engine::Ref<GameAnalyticsService> _service;
};

}  // namespace Ostravine::Analytics
