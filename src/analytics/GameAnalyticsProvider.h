#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analytics/IAnalyticsProvider.h"
#include "engine/rx/Subscription.h"

namespace Ostravine::Analytics {

class AnalyticsManager;
class IGameAnalyticsWrapper;
struct CustomValueEvent;
struct GameFinishedEvent;

// Turns the manager's events into GameAnalytics calls: progression events for games started and
// finished, design events for custom ones. Without consent it is switched off for good.
class GameAnalyticsProvider : public IAnalyticsProvider {
public:
    static constexpr const char* _nameTag = "OSTRAVINE ANALYTICS | [GameAnalyticsProvider]: ";

    // Subscribes to the manager's four streams at once.
    GameAnalyticsProvider(AnalyticsManager& analyticsManager, IGameAnalyticsWrapper& gameAnalyticsWrapper,
                          bool loggingEnabled);

    void Initialize(bool consent, const std::string& customUserId) override;
    bool IsDisabled() const { return _isDisabled; }

    // The service takes whole scores: truncated toward zero, and the smallest 32-bit integer for a
    // score that is no finite number or does not fit in 32 bits.
    static std::int32_t ToServiceScore(float score);

private:
    void OnGameStarted(const std::string& level);
    void OnGameFinished(const GameFinishedEvent& finished);
    void OnCustomEvent(const std::string& name);
    void OnCustomValueEvent(const CustomValueEvent& event);
    void LogSending(const std::string& what) const;

    IGameAnalyticsWrapper& _gameAnalyticsWrapper;
    AnalyticsManager& _analyticsManager;
    engine::rx::Subscription _gameStartedSubscription;
    engine::rx::Subscription _gameFinishedSubscription;
    engine::rx::Subscription _customEventSubscription;
    engine::rx::Subscription _customValueEventSubscription;
    bool _isDisabled = false;
    bool _loggingEnabled = false;
};

}  // namespace Ostravine::Analytics
