/*
 * Runs the analytics wrapper inside a small test world and checks what reaches its queue or a
 * local collector. Initialize puts a service component into the world, events sent through the
 * wrapper are queued, and stepping the world lets the service deliver them. The tests also cover
 * the edges of a session: events before its start, a quit, and a service that outlives its
 * wrapper.
 */
#include "analytics/GameAnalyticsWrapper.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <thread>

#include "analytics/GACollector.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/testing/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using analytics_testing::GACollector;
using Ostravine::Analytics::GameAnalyticsConfig;
using Ostravine::Analytics::GameAnalyticsService;
using Ostravine::Analytics::GameAnalyticsWrapper;
using Ostravine::Analytics::GAProgression;

class GameAnalyticsWrapperTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nightfarm-gawrapper-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        engine::SetLogToStderr(false);
    }
    void TearDown() override {
        engine::SetLogToStderr(true);
        fs::remove_all(_dir);
    }
    GameAnalyticsConfig Config(std::string endpoint) const {
        GameAnalyticsConfig config;
        config.endpoint = std::move(endpoint);
        config.gameKey = "5c6bcb5402204249437fb5a7a80a4959";
        config.secretKey = "16cc472e91296c839529e85491535e7e48899a1d";
        config.dataDirectory = _dir;
        return config;
    }
    // Runs frames of the world (0.02 s of game time each) until `done` holds or the wall-clock deadline.
    template <class Done>
    bool StepUntil(Done done) {
        // Delivery takes real time while the world counts game time, so the limit is on the steady
        // clock, and a collector that never answers fails the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            _world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition met by the last step counts even if the deadline passed
        // meanwhile.
        return done();
    }
    std::vector<GameAnalyticsService*> Services() {
        std::vector<GameAnalyticsService*> services;
        _world.GetWorld().FindComponents(services, true);
        return services;
    }

    fs::path _dir;
    engine::LogCapture _log;
    // Lives until the fixture is destroyed, after TearDown. The wrappers are locals of the test
    // bodies, so they go before the world and its service do.
    engine::testing::TestWorld _world;
};

TEST_F(GameAnalyticsWrapperTest, InitializeMakesThePersistentServiceNodeWhoseFramesSendTheEvents) {
    GACollector collector;
    GameAnalyticsWrapper wrapper(Config(collector.Endpoint()));
    wrapper.Initialize("player");
    const auto services = Services();
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(services[0]->GetNode().Name(), "GameAnalytics");
    // The addresses are compared: it must be the persistent scene itself.
    EXPECT_EQ(&services[0]->GetNode().GetScene(), &_world.GetWorld().PersistentScene());
    EXPECT_TRUE(services[0]->GetNode().IsActiveInTree());

    wrapper.SendProgressEvent(GAProgression::Start, "0", std::nullopt);
    wrapper.SendDesignEvent("Analytics:TestEvent", std::nullopt);
    // Three for two sends: the session's own user event arrives first, at index 0. The assert also
    // guards the indexing below.
    ASSERT_TRUE(StepUntil([&] { return collector.Events().size() == 3; }));
    EXPECT_EQ(collector.Events()[1]["event_id"], "Start:0");
    EXPECT_EQ(collector.Events()[2]["event_id"], "Analytics:TestEvent");
    EXPECT_EQ(collector.Events()[2]["user_id"], "player");
}

TEST_F(GameAnalyticsWrapperTest, AnExistingServiceIsRenamedAndUsedRatherThanASecondOne) {
    engine::Node& node = _world.CreateNode("Placed");
    node.AddComponent<GameAnalyticsService>();
    GameAnalyticsWrapper wrapper(Config(""));
    wrapper.Initialize("player");
    ASSERT_EQ(Services().size(), 1u);
    EXPECT_EQ(node.Name(), "GameAnalytics");
}

TEST_F(GameAnalyticsWrapperTest, EventsBeforeInitializeAreLeftOutWithAWarning) {
    GameAnalyticsWrapper wrapper(Config(""));
    wrapper.SendDesignEvent("Early", std::nullopt);
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Warning, "came before the session started"));
    wrapper.Initialize("player");
    // A held-back early event would make this 2.
    EXPECT_EQ(wrapper.Client().Queue()->Size(), 1u) << "only the session's own user event";
}

TEST_F(GameAnalyticsWrapperTest, AServiceOutlivingItsWrapperIsDetached) {
    {
        GameAnalyticsWrapper wrapper(Config(""));
        wrapper.Initialize("player");
    }
    // The service's node is still in the world, so these frames update it after the wrapper's end;
    // a pointer kept to the wrapper's client would dangle here.
    _world.Step(5);
    EXPECT_EQ(Services().size(), 1u);
}

TEST_F(GameAnalyticsWrapperTest, QuittingTheRunEndsTheSession) {
    GameAnalyticsWrapper wrapper(Config(""));
    wrapper.Initialize("player");
    _world.GetWorld().Quit();
    // The user event is at 0 and the end of the session at 1, which must exist before At(1) is
    // read.
    ASSERT_EQ(wrapper.Client().Queue()->Size(), 2u);
    EXPECT_NE(wrapper.Client().Queue()->At(1).find("\"session_end\""), std::string::npos);
}

}  // namespace
