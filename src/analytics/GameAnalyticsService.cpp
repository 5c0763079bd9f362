#include "analytics/GameAnalyticsService.h"

#include "analytics/GARestClient.h"
#include "engine/core/Time.h"

namespace Ostravine::Analytics {

void GameAnalyticsService::Update() {
    if (_client) {
        // Real time: a paused game (time scale 0) still sends what it has.
        _client->Pump(engine::Time::RealTimeSinceStartup());
    }
}

void GameAnalyticsService::OnApplicationQuit() {
    if (_client) {
        _client->EndSession(engine::Time::RealTimeSinceStartup());
    }
}

}  // namespace Ostravine::Analytics
