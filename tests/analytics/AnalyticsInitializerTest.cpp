/*
 * Checks that AnalyticsInitializer starts its manager once and reports start-up to its
 * subscribers, and that it also counts as initialised without a manager. The fixture supplies a
 * test world for the node that carries the component, and fake services that write into one shared
 * call list, which shows what was started and in what order.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analytics/AnalyticsFakes.h"
#include "analytics/AnalyticsInitializer.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/testing/TestWorld.h"

namespace analytics_test {
namespace {

using ::testing::ElementsAre;

class AnalyticsInitializerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetLogToStderr(false); }
    void TearDown() override { engine::SetLogToStderr(true); }

    // Every call makes another node with its own component, so a test calls this once and keeps
    // the reference.
    AnalyticsInitializer& Initializer() {
        return _test.CreateNode("Analytics").AddComponent<AnalyticsInitializer>();
    }

    engine::LogCapture _log;
    engine::testing::TestWorld _test;
    // Declared before the fakes, which take a reference to it when they are built.
    CallLog _calls;
    FakeGameAnalytics _ga{_calls};
    FakeFacebook _facebook{_calls};
    FakeTenjin _tenjin{_calls};
    AnalyticsSettings _settings = SandboxSettings();
};

TEST_F(AnalyticsInitializerTest, StartsTheManagerOnceAndTellsItsWatchersNowAndOnTheChange) {
    AnalyticsManager manager(_settings, _ga, _facebook, _tenjin);
    AnalyticsInitializer& initializer = Initializer();
    initializer.Construct(manager);
    std::vector<bool> heard;
    const engine::rx::Subscription watching =
        initializer.Initialized().Subscribe([&heard](bool initialized) { heard.push_back(initialized); });

    initializer.InitializeSDKs(true, "player");
    // The repeated call must leave no trace: no second true in heard and no second set of start
    // lines in the call list.
    initializer.InitializeSDKs(true, "player");

    EXPECT_THAT(heard, ElementsAre(false, true));
    EXPECT_THAT(_calls.calls, ElementsAre("facebook init", "tenjin init consent", "ga init player"));
    std::vector<bool> late;
    const engine::rx::Subscription lateWatch =
        initializer.Initialized().Subscribe([&late](bool initialized) { late.push_back(initialized); });
    // A late subscriber gets the current value at once, without the false that came before it.
    EXPECT_THAT(late, ElementsAre(true));
}

// Nothing may keep the game scene waiting for analytics for ever.
TEST_F(AnalyticsInitializerTest, WithoutAManagerItSaysSoAndStillCountsAsInitialised) {
    AnalyticsInitializer& initializer = Initializer();
    initializer.InitializeSDKs(true, "player");
    EXPECT_TRUE(initializer.IsInitialized());
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "has no analytics manager"));
}

}  // namespace
}  // namespace analytics_test
