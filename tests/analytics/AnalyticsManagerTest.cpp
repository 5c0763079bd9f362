/*
 * Checks how AnalyticsManager queues events, starts its providers and sends events on, and how
 * scores become whole numbers. The fixture builds a manager over three fakes that write into one
 * shared list, and the tests compare that list with the exact lines expected, in order. The event
 * queue is shared by all managers and outlives each of them, so SetUp empties it and TearDown
 * requires it to be empty; otherwise one test's events would turn up in the next.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsFakes.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/AnalyticsSettings.h"
#include "analytics/GameAnalyticsProvider.h"
#include "engine/core/Log.h"

namespace analytics_test {
namespace {

using ::testing::ElementsAre;

// The game key is a parameter so that a test can pass AnalyticsSettings::kIgnore and get a manager
// without a GameAnalytics provider.
AnalyticsSettings SettingsWith(const std::string& androidGameKey, bool logging) {
    return AnalyticsSettings::Read({{"kind", "asset"},
                                    {"fields",
                                     {{"_gameAnalyticsAndroidGameKey", androidGameKey},
                                      {"_gameAnalyticsAndroidSecretKey", kSecretKey},
                                      {"_loggingEnabled", logging}}}},
                                   "test settings");
}

// A manager over fake services whose calls land in one list; the log is captured.
class AnalyticsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        Make(kGameKey, true);
        // A test that failed half-way may have left events in the run's queue; they go nowhere here.
        if (AnalyticsManager::QueuedEventCount() > 0) {
            _manager->Initialize(true, "drain");
            // Initialize has an effect only once per manager, so the one used for draining is
            // replaced by a fresh one that the test can start itself.
            Make(kGameKey, true);
        }
        // Cleared last, since draining writes to both the log and the call list.
        _log.Clear();
        _calls.calls.clear();
    }
    void TearDown() override {
        // A test that queues an event therefore has to start a manager, or give consent back,
        // before it ends.
        EXPECT_EQ(AnalyticsManager::QueuedEventCount(), 0u) << "events left in the run's queue";
        engine::SetLogToStderr(true);
    }
    void Make(const std::string& gameKey, bool logging) {
        // The old manager was built over _settings, so it goes before they are replaced. Events it
        // had queued stay in the queue.
        _manager.reset();
        _settings = SettingsWith(gameKey, logging);
        _manager = std::make_unique<AnalyticsManager>(_settings, _ga, _facebook, _tenjin);
    }
    // Returns the text only; a test that also cares about the level asks _log.Contains.
    std::vector<std::string> Logged() const {
        std::vector<std::string> lines;
        for (const engine::LogCapture::Line& line : _log.Lines()) {
            lines.push_back(line.text);
        }
        return lines;
    }

    engine::LogCapture _log;
    CallLog _calls;
    FakeGameAnalytics _ga{_calls};
    FakeFacebook _facebook{_calls};
    FakeTenjin _tenjin{_calls};
    AnalyticsSettings _settings;
    // Declared last and so destroyed first, while the fakes and settings it was built over still
    // exist.
    std::unique_ptr<AnalyticsManager> _manager;
};

TEST_F(AnalyticsManagerTest, EventsBeforeStartUpAreQueuedThenSentInOrderAfterTheProvidersStart) {
    _manager->OnCustomEvent("first");
    _manager->OnCustomEvent("second", 7.f);
    EXPECT_TRUE(_calls.calls.empty());
    EXPECT_EQ(AnalyticsManager::QueuedEventCount(), 2u);

    _manager->Initialize(true, "user");

    // All three start lines come before the two events, which keep their order. The value 7.f
    // reads as 7 because the fake casts it to a whole number.
    EXPECT_THAT(_calls.calls, ElementsAre("facebook init", "tenjin init consent", "ga init user",
                                          "ga design first", "ga design second value 7"));
    // These lines appear because SetUp makes the manager with logging on; the 2 in the pending
    // line counts the two events queued above.
    EXPECT_THAT(Logged(),
                ElementsAre("OSTRAVINE ANALYTICS: Providers not initialized. Queuing event first",
                            "OSTRAVINE ANALYTICS: Providers not initialized. Queuing event second",
                            "OSTRAVINE ANALYTICS | [FacebookProvider]: Facebook Initialized",
                            "OSTRAVINE ANALYTICS | [TenjinProvider]: Tenjin Initialized",
                            "OSTRAVINE ANALYTICS | [GameAnalyticsProvider]: GameAnalytics Initialized",
                            "OSTRAVINE ANALYTICS: Tracking pending events: 2",
                            "OSTRAVINE ANALYTICS | [GameAnalyticsProvider]: Sending event first",
                            "OSTRAVINE ANALYTICS | [GameAnalyticsProvider]: Sending event second"));
    EXPECT_TRUE(_manager->HasConsent());

    _manager->Initialize(true, "someone else");  // the second start-up does nothing
    _manager->OnGameStarted("1");                // and events now go at once
    EXPECT_THAT(_calls.calls, ElementsAre("facebook init", "tenjin init consent", "ga init user",
                                          "ga design first", "ga design second value 7", "ga Start 1"));
}

TEST_F(AnalyticsManagerTest, GamesStartedAndFinishedBecomeProgressionsWithWholeScoresAndGameForNoLevel) {
    _manager->Initialize(true, "user");
    // Drops the three start lines, so that the list below holds progressions only.
    _calls.calls.clear();
    _manager->OnGameStarted();
    _manager->OnGameCompleted(12.9f, "3");
    _manager->OnGameCompleted("4");
    _manager->OnGameFailed();
    _manager->OnGameFailed(-12.9f, "5");
    // The fraction is cut off towards zero: 12.9 gives 12, and -12.9 gives -12 where rounding down
    // would give -13. A call without a level is sent as "game", and one without a score gets no
    // score part.
    EXPECT_THAT(_calls.calls, ElementsAre("ga Start game", "ga Complete 3 score 12", "ga Complete 4",
                                          "ga Fail game", "ga Fail 5 score -12"));
    EXPECT_THAT(Logged(), testing::Contains("OSTRAVINE ANALYTICS | [GameAnalyticsProvider]: Sending event "
                                            "GameFinished"));
}

// ToServiceScore is called on the class itself, so this test needs neither the fixture nor a
// manager.
TEST(GameAnalyticsScore, ScoresThatAreNoWhole32BitNumberBecomeTheSmallestOne) {
    constexpr std::int32_t kSmallest = std::numeric_limits<std::int32_t>::min();
    struct Case {
        float score;
        std::int32_t sent;
    };
    // Floats just below 2^31 lie 128 apart, so 2147483520 is the largest one that still fits in 32
    // bits. The next, 2147483648, is one above the largest whole number allowed and gives the
    // smallest, as do -3e9, both infinities and NaN. The score -2147483648 is that smallest number
    // itself, so there the result is exact.
    for (const Case& c :
         {Case{100.f, 100}, Case{0.99f, 0}, Case{-0.99f, 0}, Case{2147483520.f, 2147483520},
          Case{2147483648.f, kSmallest}, Case{-2147483648.f, kSmallest}, Case{-3e9f, kSmallest},
          Case{std::numeric_limits<float>::infinity(), kSmallest},
          Case{-std::numeric_limits<float>::infinity(), kSmallest}, Case{std::nanf(""), kSmallest}}) {
        EXPECT_EQ(GameAnalyticsProvider::ToServiceScore(c.score), c.sent) << c.score;
    }
}

TEST_F(AnalyticsManagerTest, WithoutGameAnalyticsKeysTheQueueIsStillEmptiedButNoServiceHearsIt) {
    Make(AnalyticsSettings::kIgnore, false);
    EXPECT_EQ(_manager->ProviderCount(), 2u);
    _manager->OnCustomEvent("lost");
    _manager->Initialize(true, "user");
    // Start-up empties the queue even when no provider passes the event on: the Facebook and
    // Tenjin wrappers have a start call but none for events.
    EXPECT_EQ(AnalyticsManager::QueuedEventCount(), 0u);
    EXPECT_THAT(_calls.calls, ElementsAre("facebook init", "tenjin init consent"));
    EXPECT_TRUE(Logged().empty()) << "logging is off";
}

TEST_F(AnalyticsManagerTest, WithdrawnConsentHoldsEventsUntilItIsGivenAgain) {
    _manager->Initialize(true, "user");
    _calls.calls.clear();
    _manager->WithdrawConsent();
    _manager->OnCustomEvent("x");
    EXPECT_TRUE(_calls.calls.empty());
    _manager->GiveConsent();
    // Giving consent is enough to send the held event; no start line appears, so the providers are
    // not started a second time.
    EXPECT_THAT(_calls.calls, ElementsAre("ga design x"));
}

TEST_F(AnalyticsManagerTest, WithoutConsentGameAnalyticsIsOffForGoodAndFacebookNeverStarts) {
    _manager->OnCustomEvent("queued");
    _manager->Initialize(false, "user");
    _manager->OnGameStarted("1");
    // Tenjin is started all the same and told that there is no consent. Neither the event queued
    // before start-up nor the one after it is sent, and TearDown checks that neither is left in
    // the queue.
    EXPECT_THAT(_calls.calls, ElementsAre("tenjin init no consent"));
}

TEST_F(AnalyticsManagerTest, AProviderThatThrowsIsLoggedAndTheOthersStartAndTheQueueIsSent) {
    _facebook.throwOnInitialize = true;
    _manager->OnCustomEvent("queued");
    _manager->Initialize(true, "user");
    EXPECT_TRUE(_manager->IsInitialized());
    // The fake notes its call before it throws, so "facebook init" is in the list although that
    // start failed.
    EXPECT_THAT(_calls.calls,
                ElementsAre("facebook init", "tenjin init consent", "ga init user", "ga design queued"));
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "FacebookProvider failed to start: no network"));
}

// The queue belongs to the run: what one manager queued, the next one to start sends.
TEST_F(AnalyticsManagerTest, EventsQueuedByAManagerThatIsGoneAreSentByTheNextOne) {
    _manager->OnGameStarted("0");
    // Destroys the manager that queued the event before it was ever started.
    Make(kGameKey, false);
    _manager->Initialize(true, "user");
    // The inherited event waits for the new manager's own providers to start, and still carries
    // its level, "0".
    EXPECT_THAT(_calls.calls,
                ElementsAre("facebook init", "tenjin init consent", "ga init user", "ga Start 0"));
}

}  // namespace
}  // namespace analytics_test
