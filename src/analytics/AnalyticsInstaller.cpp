/*
 * Builds the analytics object graph in the project container and turns the settings into the
 * GameAnalytics client's configuration. The order follows the dependencies: settings first, then
 * the wrappers that read them, and last the manager that takes them all. Each wrapper is also
 * bound under its interface, so other classes can ask for it without knowing the concrete type.
 */
#include "analytics/AnalyticsInstaller.h"

#include "analytics/AnalyticsManager.h"
#include "analytics/AnalyticsSettings.h"
#include "analytics/FacebookWrapper.h"
#include "analytics/GameAnalyticsConfig.h"
#include "analytics/GameAnalyticsWrapper.h"
#include "analytics/TenjinWrapper.h"
#include "debug/DebugOptions.h"
#include "engine/platform/Device.h"
#include "framework/save/ISaveSystem.h"

namespace Ostravine::Analytics {

AnalyticsInstaller::~AnalyticsInstaller() {
    // Clears the pointer handed over in InstallBindings, so the debug options are not left
    // pointing at a destroyed manager.
    DebugOptions::AddAnalyticsDependencies(nullptr);
}

GameAnalyticsConfig AnalyticsInstaller::ConfigFor(const AnalyticsSettings& settings) {
    GameAnalyticsConfig config;
    config.endpoint = settings.GameAnalyticsEndpoint();
    config.gameKey = settings.GetGameKey(RuntimePlatform::Android);
    config.secretKey = settings.GetSecretKey(RuntimePlatform::Android);
    config.build = std::string(engine::Device::ApplicationVersion());
    config.maxEventsPerPost = settings.MaxEventsPerPost();
    config.maxBytesPerPost = static_cast<std::size_t>(settings.MaxPostBytes());
    config.sendIntervalSeconds = settings.SendIntervalSeconds();
    config.maxQueuedEvents = settings.MaxQueuedEvents();
    config.connectTimeoutSeconds = settings.ConnectTimeoutSeconds();
    config.requestTimeoutSeconds = settings.RequestTimeoutSeconds();
    return config;
}

void AnalyticsInstaller::InstallBindings(engine::di::Container& container) {
    // The container's own instance is used from here on, so the references passed below refer to
    // an object that the container holds, not to a local.
    auto& settings = container.Emplace<AnalyticsSettings>(AnalyticsSettings::Instance());
    auto& gameAnalytics = container.Emplace<GameAnalyticsWrapper>(ConfigFor(settings));
    container.Bind<IGameAnalyticsWrapper>(gameAnalytics);
    auto& facebook = container.Emplace<FacebookWrapper>(settings);
    container.Bind<IFacebookWrapper>(facebook);
    // The save store is resolved during installation, not on first use, which is why its binding
    // has to exist already.
    auto& tenjin = container.Emplace<TenjinWrapper>(
        container.Resolve<Lite::Utils::ISaveSystem>("AnalyticsInstaller", "the Tenjin wrapper's store"),
        settings);
    container.Bind<ITenjinWrapper>(tenjin);
    auto& manager = container.Emplace<AnalyticsManager>(settings, gameAnalytics, facebook, tenjin);
    DebugOptions::AddAnalyticsDependencies(&manager);
}

}  // namespace Ostravine::Analytics
