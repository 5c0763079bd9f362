/*
 * Passes the manager's four event streams on to the wrapper, games as progression events and
 * custom events as design events. The constructor subscribes, so events are forwarded from then
 * on, even before `Initialize`. A refusal of consent there sets `_isDisabled`, which each handler
 * checks before it logs or sends.
 */
#include "analytics/GameAnalyticsProvider.h"

#include <cmath>
#include <limits>

#include "analytics/AnalyticsManager.h"
#include "analytics/IGameAnalyticsWrapper.h"
#include "engine/core/Log.h"

namespace Ostravine::Analytics {

GameAnalyticsProvider::GameAnalyticsProvider(AnalyticsManager& analyticsManager,
                                             IGameAnalyticsWrapper& gameAnalyticsWrapper, bool loggingEnabled)
    : _gameAnalyticsWrapper(gameAnalyticsWrapper),
      _analyticsManager(analyticsManager),
      _loggingEnabled(loggingEnabled) {
    _gameStartedSubscription = _analyticsManager.GameStartedEvents().Subscribe(
        [this](const std::string& level) { OnGameStarted(level); });
    _gameFinishedSubscription = _analyticsManager.GameFinishedEvents().Subscribe(
        [this](const GameFinishedEvent& finished) { OnGameFinished(finished); });
    _customEventSubscription =
        _analyticsManager.CustomEvents().Subscribe([this](const std::string& name) { OnCustomEvent(name); });
    _customValueEventSubscription = _analyticsManager.CustomValueEvents().Subscribe(
        [this](const CustomValueEvent& event) { OnCustomValueEvent(event); });
}

void GameAnalyticsProvider::Initialize(bool consent, const std::string& customUserId) {
    if (!consent) {
        // The flag backs up the disposals: a handler that is still called after them sends
        // nothing. The wrapper is not initialized on this path.
        _isDisabled = true;
        _gameStartedSubscription.Dispose();
        _gameFinishedSubscription.Dispose();
        _customEventSubscription.Dispose();
        _customValueEventSubscription.Dispose();
        return;
    }
    _gameAnalyticsWrapper.Initialize(customUserId);
    if (_loggingEnabled) {
        engine::Log(std::string(_nameTag) + "GameAnalytics Initialized");
    }
}

std::int32_t GameAnalyticsProvider::ToServiceScore(float score) {
    // The bounds are doubles because a float cannot hold 2147483647 and would round it to
    // 2147483648; that score would then pass the test and overflow the cast. As it is, 2147483648
    // gives the smallest integer, and -2.7 gives -2.
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    const double truncated = std::trunc(static_cast<double>(score));
    // NaN needs the `isfinite` test, since both comparisons are false for it.
    if (!std::isfinite(truncated) || truncated < kLowest || truncated > kHighest) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(truncated);
}

void GameAnalyticsProvider::LogSending(const std::string& what) const {
    if (_loggingEnabled) {
        engine::Log(std::string(_nameTag) + "Sending event " + what);
    }
}

void GameAnalyticsProvider::OnGameStarted(const std::string& level) {
    if (_isDisabled) {
        return;
    }
    LogSending("GameStarted");
    _gameAnalyticsWrapper.SendProgressEvent(GAProgression::Start, level, std::nullopt);
}

void GameAnalyticsProvider::OnGameFinished(const GameFinishedEvent& finished) {
    if (_isDisabled) {
        return;
    }
    LogSending("GameFinished");
    // Stays empty when the game reported no score, which keeps "no score" apart from a score of 0.
    std::optional<std::int32_t> score;
    if (finished.score) {
        score = ToServiceScore(*finished.score);
    }
    _gameAnalyticsWrapper.SendProgressEvent(finished.success ? GAProgression::Complete : GAProgression::Fail,
                                            finished.level, score);
}

void GameAnalyticsProvider::OnCustomEvent(const std::string& name) {
    if (_isDisabled) {
        return;
    }
    LogSending(name);
    _gameAnalyticsWrapper.SendDesignEvent(name, std::nullopt);
}

void GameAnalyticsProvider::OnCustomValueEvent(const CustomValueEvent& event) {
    if (_isDisabled) {
        return;
    }
    LogSending(event.name);
    _gameAnalyticsWrapper.SendDesignEvent(event.name, event.value);
}

}  // namespace Ostravine::Analytics
