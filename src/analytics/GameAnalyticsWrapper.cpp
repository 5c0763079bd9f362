/*
 * Joins a REST analytics client to the running world. Initialize first hands the client to a
 * service component found or made in that world, then starts it for the user; the send methods
 * forward straight to the client.
 */
#include "analytics/GameAnalyticsWrapper.h"

#include "analytics/GALog.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Ostravine::Analytics {

GameAnalyticsWrapper::GameAnalyticsWrapper(GameAnalyticsConfig config) : _client(std::move(config)) {}

GameAnalyticsWrapper::~GameAnalyticsWrapper() {
    // The component can outlive this object, so its pointer to _client is cleared before that
    // member is destroyed.
    if (_service) {
        _service->Attach(nullptr);
    }
}

void GameAnalyticsWrapper::Initialize(const std::string& customUserId) {
    // Comes back without attaching when no world runs; Start is called all the same.
    AttachService();
    _client.Start(customUserId, engine::Time::RealTimeSinceStartup());
}

void GameAnalyticsWrapper::AttachService() {
    engine::World* world = engine::World::Current();
    if (!world) {
        engine::LogError(std::string(GALog::kPrefix) + "no world is running; events are queued but not sent");
        return;
    }
    GameAnalyticsService* service = world->FindComponent<GameAnalyticsService>(true);
    if (service) {
        service->GetNode().SetName(GameAnalyticsService::kNodeName);
    } else {
        engine::Node& node = world->PersistentScene().CreateNode(GameAnalyticsService::kNodeName);
        service = &node.AddComponent<GameAnalyticsService>();
        node.SetActive(true);
    }
    service->Attach(&_client);
    // Set only after an attach, so the destructor has nothing to detach when no world was found.
    _service = service;
}

void GameAnalyticsWrapper::SendProgressEvent(GAProgression status, const std::string& progress,
                                             std::optional<std::int32_t> score) {
    _client.AddProgression(status, progress, score);
}

void GameAnalyticsWrapper::SendDesignEvent(const std::string& eventName, std::optional<float> eventValue) {
    _client.AddDesign(eventName, eventValue);
}

}  // namespace Ostravine::Analytics
