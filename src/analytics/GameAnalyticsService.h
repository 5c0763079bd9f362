#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"

namespace Ostravine::Analytics {

class GARestClient;

// The GameAnalytics service's place in the scene: on the persistent node "GameAnalytics", it moves
// the client's requests on once a frame. A copy placed in content does nothing until a wrapper
// attaches its client.
class GameAnalyticsService : public engine::LogicComponent {
public:
    static constexpr const char* kNodeName = "GameAnalytics";

    static void Describe(engine::TypeInfo<GameAnalyticsService>& /*t*/) {}

    void Attach(GARestClient* client) { _client = client; }  // null detaches
    void Update() override;
    void OnApplicationQuit() override;  // the session ends with the run

private:
    GARestClient* _client = nullptr;
};

}  // namespace Ostravine::Analytics
