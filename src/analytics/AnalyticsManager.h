#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/IAnalyticsProvider.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

namespace Ostravine::Analytics {

class AnalyticsSettings;
class IFacebookWrapper;
class IGameAnalyticsWrapper;
class ITenjinWrapper;

// A game that ended: its level, whether it was won, and its score when it has one.
struct GameFinishedEvent {
    std::string level;
    bool success = false;
    std::optional<float> score;
};

// A custom event with a value.
struct CustomValueEvent {
    std::string name;
    float value = 0.f;
};

// The one place gameplay code reports to analytics. Events reported before the providers are started
// (or while consent is withdrawn) wait in a queue shared by every manager of the run, and are sent in
// the order they were reported once a manager is initialised. Providers hear the events through the
// manager's streams; only GameAnalytics turns them into service calls.
class AnalyticsManager {
public:
    static constexpr const char* _noGameLevel = "game";  // the progression of an event without a level

    // A reported event held back: what it publishes, whichever manager finally sends it.
    class QueuedEventWrapper {
    public:
        explicit QueuedEventWrapper(std::function<void(AnalyticsManager&)> action)
            : _action(std::move(action)) {}
        void Send(AnalyticsManager& manager) const { _action(manager); }

    private:
        std::function<void(AnalyticsManager&)> _action;
    };

    // Facebook and Tenjin are always listed; GameAnalytics only when the settings hold both of its
    // Android keys, on every platform.
    AnalyticsManager(const AnalyticsSettings& settings, IGameAnalyticsWrapper& gameAnalyticsWrapper,
                     IFacebookWrapper& facebookWrapper, ITenjinWrapper& tenjinWrapper);
    ~AnalyticsManager();
    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;

    // ---- Start-up ------------------------------------------------------------------
    // Once: starts every provider in list order (one that throws is logged and the rest go on), then
    // gives consent, which sends the queue.
    void Initialize(bool consentGiven, const std::string& customUserId);
    void GiveConsent();      // sends the queued events, oldest first
    void WithdrawConsent();  // later events wait in the queue
    bool IsInitialized() const { return _providersInitialized; }
    bool HasConsent() const { return _consent; }
    std::size_t ProviderCount() const { return _analyticsProviders.size(); }
    static std::size_t QueuedEventCount() { return _queuedEvents.size(); }

    // ---- Events (a missing level is sent as "game") ---------------------------------
    void OnGameStarted(std::optional<std::string> levelNumber = std::nullopt);
    void OnGameCompleted(std::optional<std::string> levelNumber = std::nullopt);
    void OnGameCompleted(float score, std::optional<std::string> levelNumber = std::nullopt);
    void OnGameFailed(std::optional<std::string> levelNumber = std::nullopt);
    void OnGameFailed(float score, std::optional<std::string> levelNumber = std::nullopt);
    void OnCustomEvent(const std::string& eventName);
    void OnCustomEvent(const std::string& eventName, float eventValue);

    // ---- What the providers hear ---------------------------------------------------
    engine::rx::Observable<std::string> GameStartedEvents() const {
        return _onGameStartedEvent.AsObservable();
    }
    engine::rx::Observable<GameFinishedEvent> GameFinishedEvents() const {
        return _onGameFinishedEvent.AsObservable();
    }
    engine::rx::Observable<CustomValueEvent> CustomValueEvents() const {
        return _onCustomValueEvent.AsObservable();
    }
    engine::rx::Observable<std::string> CustomEvents() const { return _onCustomEvent.AsObservable(); }

private:
    void Report(QueuedEventWrapper event, const std::string& queuedName);
    void ReportFinished(std::optional<std::string> levelNumber, bool success, std::optional<float> score);

    engine::rx::Subject<std::string> _onGameStartedEvent;
    engine::rx::Subject<GameFinishedEvent> _onGameFinishedEvent;
    engine::rx::Subject<CustomValueEvent> _onCustomValueEvent;
    engine::rx::Subject<std::string> _onCustomEvent;
    std::vector<std::unique_ptr<IAnalyticsProvider>> _analyticsProviders;
    bool _loggingEnabled = false;
    static inline std::deque<QueuedEventWrapper> _queuedEvents;
    bool _providersInitialized = false;
    bool _consent = false;
};

}  // namespace Ostravine::Analytics
