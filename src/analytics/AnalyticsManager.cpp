/*
 * Routes gameplay reports to the analytics providers through four streams, holding them back until
 * sending is allowed. Each public event method wraps its data in a closure and passes it to
 * Report, which either runs it at once or puts it in the static queue. Initialize starts the
 * providers and then empties that queue through GiveConsent. A closure receives the sending
 * manager as an argument, so it may be sent by a different manager from the one that queued it.
 */
#include "analytics/AnalyticsManager.h"

#include <exception>

#include "analytics/AnalyticsSettings.h"
#include "analytics/FacebookProvider.h"
#include "analytics/GameAnalyticsProvider.h"
#include "analytics/TenjinProvider.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"

namespace Ostravine::Analytics {
namespace {

constexpr const char* kManagerLogPrefix = "OSTRAVINE ANALYTICS: ";

// Only a missing level becomes "game"; an empty string is a level like any other and is passed on
// unchanged.
std::string LevelOrGame(const std::optional<std::string>& levelNumber) {
    return levelNumber ? *levelNumber : std::string(AnalyticsManager::_noGameLevel);
}

}  // namespace

AnalyticsManager::AnalyticsManager(const AnalyticsSettings& settings,
                                   IGameAnalyticsWrapper& gameAnalyticsWrapper,
                                   IFacebookWrapper& facebookWrapper, ITenjinWrapper& tenjinWrapper)
    : _loggingEnabled(settings.LoggingEnabled()) {
    // List order is also start order. ProviderCount is 3 when both keys below are set and 2 when
    // either is empty.
    _analyticsProviders.push_back(std::make_unique<FacebookProvider>(facebookWrapper, _loggingEnabled));
    _analyticsProviders.push_back(std::make_unique<TenjinProvider>(tenjinWrapper, _loggingEnabled));
    if (!settings.GetGameKey(RuntimePlatform::Android).empty() &&
        !settings.GetSecretKey(RuntimePlatform::Android).empty()) {
        _analyticsProviders.push_back(
            std::make_unique<GameAnalyticsProvider>(*this, gameAnalyticsWrapper, _loggingEnabled));
    }
}

AnalyticsManager::~AnalyticsManager() = default;

// A provider that fails to start must not keep the others, or the game scene, waiting.
void AnalyticsManager::Initialize(bool consentGiven, const std::string& customUserId) {
    if (_providersInitialized) {
        return;
    }
    for (const std::unique_ptr<IAnalyticsProvider>& provider : _analyticsProviders) {
        try {
            provider->Initialize(consentGiven, customUserId);
        } catch (const std::exception& error) {
            // Applying typeid to a reference to the interface yields the provider's actual class,
            // so the log tells which one failed.
            const IAnalyticsProvider& failed = *provider;
            engine::LogError(std::string(kManagerLogPrefix) + engine::di::ReadableTypeName(typeid(failed)) +
                             " failed to start: " + error.what());
        }
    }
    // Set even when providers have failed, and before the queue is sent, so an event reported by a
    // handler during the sending goes out directly instead of joining the queue.
    _providersInitialized = true;
    if (_loggingEnabled) {
        engine::Log(std::string(kManagerLogPrefix) +
                    "Tracking pending events: " + std::to_string(_queuedEvents.size()));
    }
    GiveConsent();
}

void AnalyticsManager::GiveConsent() {
    _consent = true;
    while (!_queuedEvents.empty()) {
        // Taken out of the queue before it is sent: if a handler throws or calls GiveConsent
        // again, this event is not sent a second time.
        const QueuedEventWrapper event = std::move(_queuedEvents.front());
        _queuedEvents.pop_front();
        event.Send(*this);
    }
}

void AnalyticsManager::WithdrawConsent() {
    _consent = false;
}

void AnalyticsManager::Report(QueuedEventWrapper event, const std::string& queuedName) {
    // Both conditions are needed: after WithdrawConsent the providers are still started, yet new
    // events must wait. The name passed in serves only the log line.
    if (_providersInitialized && _consent) {
        event.Send(*this);
        return;
    }
    _queuedEvents.push_back(std::move(event));
    if (_loggingEnabled) {
        engine::Log(std::string(kManagerLogPrefix) + "Providers not initialized. Queuing event " +
                    queuedName);
    }
}

void AnalyticsManager::OnGameStarted(std::optional<std::string> levelNumber) {
    // The level is resolved and captured by value, because the closure may run long after the
    // caller's argument is gone.
    Report(QueuedEventWrapper([level = LevelOrGame(levelNumber)](AnalyticsManager& manager) {
               manager._onGameStartedEvent.OnNext(level);
           }),
           "GameStarted");
}

// The four completed and failed methods meet here. A missing score stays nullopt, which keeps it
// distinct from a real score of 0.
void AnalyticsManager::ReportFinished(std::optional<std::string> levelNumber, bool success,
                                      std::optional<float> score) {
    Report(
        QueuedEventWrapper([finished = GameFinishedEvent{LevelOrGame(levelNumber), success, score}](
                               AnalyticsManager& manager) { manager._onGameFinishedEvent.OnNext(finished); }),
        "GameFinished");
}

void AnalyticsManager::OnGameCompleted(std::optional<std::string> levelNumber) {
    ReportFinished(std::move(levelNumber), true, std::nullopt);
}

// OnGameCompleted(12.5f) without a level, for example, publishes {"game", true, 12.5}.
void AnalyticsManager::OnGameCompleted(float score, std::optional<std::string> levelNumber) {
    ReportFinished(std::move(levelNumber), true, score);
}

void AnalyticsManager::OnGameFailed(std::optional<std::string> levelNumber) {
    ReportFinished(std::move(levelNumber), false, std::nullopt);
}

void AnalyticsManager::OnGameFailed(float score, std::optional<std::string> levelNumber) {
    ReportFinished(std::move(levelNumber), false, score);
}

void AnalyticsManager::OnCustomEvent(const std::string& eventName) {
    Report(QueuedEventWrapper(
               [eventName](AnalyticsManager& manager) { manager._onCustomEvent.OnNext(eventName); }),
           eventName);
}

// Goes to a stream of its own, so subscribers to CustomEvents do not hear events that carry a
// value.
void AnalyticsManager::OnCustomEvent(const std::string& eventName, float eventValue) {
    Report(QueuedEventWrapper([event = CustomValueEvent{eventName, eventValue}](AnalyticsManager& manager) {
               manager._onCustomValueEvent.OnNext(event);
           }),
           eventName);
}

}  // namespace Ostravine::Analytics
