/*
 * Runs timers on a TestWorld stepped frame by frame and checks the frame on which they fire,
 * written into a Journal as text such as "fired@7". A timer starts counting when it is subscribed
 * to, delivers one Unit and then completes. The later tests hand subscriptions to a component with
 * AddTo and check that they end when that component or its node is destroyed, with
 * SubscriptionKeeper counting those still held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/rx/Subject.h"
#include "engine/rx/SubscriptionKeeper.h"
#include "engine/rx/Timer.h"
#include "engine/testing/TestWorld.h"

using engine::Time;
using engine::rx::Subscription;
using engine::rx::Unit;

namespace {

using Journal = std::vector<std::string>;

std::string At(const std::string& what) {
    return what + "@" + std::to_string(Time::FrameCount());
}

class RxTimer : public ::testing::Test {
protected:
    engine::testing::TestWorld world;
    Journal journal;

    // The caller has to keep the returned Subscription, since destroying it would dispose the
    // timer before it fires.
    Subscription Start(float seconds) {
        return engine::rx::Timer(seconds).Subscribe([this](Unit) { journal.push_back(At("fired")); },
                                                    [this] { journal.push_back(At("done")); });
    }
};

TEST_F(RxTimer, FiresOnceOnTheGameClockThenCompletes) {
    world.Step(2);
    Subscription timer = Start(0.1f);
    world.Step(10);
    // Subscribed at frame 2, and 0.1 seconds takes five frames of 0.02, so both callbacks run on
    // frame 7.
    EXPECT_EQ(journal, (Journal{"fired@7", "done@7"}));
}

TEST_F(RxTimer, EachSubscriberGetsItsOwnTimerFromItsSubscription) {
    const auto timer = engine::rx::Timer(0.04f);
    Subscription early = timer.Subscribe([this](Unit) { journal.push_back(At("early")); });
    world.Step();
    Subscription late = timer.Subscribe([this](Unit) { journal.push_back(At("late")); });
    world.Step(5);
    // Each subscription waits its own two frames: from 0 to 2, and from 1 to 3.
    EXPECT_EQ(journal, (Journal{"early@2", "late@3"}));
}

TEST_F(RxTimer, DisposedOrPausedTimerDoesNotFire) {
    Subscription disposed = Start(0.02f);
    disposed.Dispose();
    // A time scale of 0 stops the game clock, so the 0.02 seconds of the next timer do not pass in
    // ten frames.
    Time::SetTimeScale(0.f);
    Subscription paused = Start(0.02f);
    world.Step(10);
    EXPECT_TRUE(journal.empty());
}

TEST_F(RxTimer, DisposingInsideTheValueSkipsTheCompletion) {
    Subscription timer;
    // Assigned to a variable that already exists because the value callback captures it by
    // reference; the value arrives in a later Step, when the handle is set.
    timer = engine::rx::Timer(0.f).Subscribe(
        [&](Unit) {
            journal.push_back("fired");
            timer.Dispose();
        },
        [this] { journal.push_back("done"); });
    world.Step(3);
    EXPECT_EQ(journal, (Journal{"fired"}));
}

TEST(RxTimerWithoutWorld, NeverFiresAndSaysWhy) {
    engine::LogCapture log;
    bool fired = false;
    Subscription timer = engine::rx::Timer(0.f).Subscribe([&fired](Unit) { fired = true; });
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "rx::Timer subscribed without a running world"));
    EXPECT_FALSE(fired);
}

// ---- Subscriptions that end with their owner ----------------------------------------------

struct Listener : engine::LogicComponent {
    engine::rx::Subject<int>* source = nullptr;
    Journal* journal = nullptr;
    void Start() override {
        // AddTo hands the subscription to this component, so no handle is kept here.
        source->Subscribe([this](int v) { journal->push_back("heard " + std::to_string(v)); }).AddTo(*this);
    }
    void OnDestroy() override {
        // Too late to keep anything: it ends at once.
        source->Subscribe([this](int) { journal->push_back("after destroy"); }).AddTo(*this);
    }
};

TEST(RxAddTo, SubscriptionEndsWhenItsOwnerIsDestroyedNotWhenDeactivated) {
    for (const bool destroyNode : {false, true}) {
        SCOPED_TRACE(destroyNode ? "node destroyed" : "component destroyed");
        engine::testing::TestWorld world;
        engine::rx::Subject<int> source;
        Journal journal;
        engine::Node& node = world.CreateNode("Listener");
        auto& listener = node.AddComponent<Listener>();
        listener.source = &source;
        listener.journal = &journal;
        world.Step();
        EXPECT_EQ(world.GetWorld().Service<engine::rx::SubscriptionKeeper>().KeptCount(listener), 1u);
        node.SetActive(false);
        // The listener's node is inactive here, yet the value is still heard: deactivation does
        // not end a subscription.
        source.OnNext(1);
        node.SetActive(true);
        if (destroyNode) {
            world.GetWorld().Destroy(node);
        } else {
            world.GetWorld().Destroy(listener);
        }
        world.Step();
        source.OnNext(2);
        EXPECT_EQ(journal, (Journal{"heard 1"}));
        // Also covers the subscription made in OnDestroy, which must not stay in source.
        EXPECT_FALSE(source.HasObservers());
    }
}

TEST(RxAddTo, TimerGivenToAComponentEndsWithIt) {
    engine::testing::TestWorld world;
    engine::Node& node = world.CreateNode("Owner");
    auto& owner = node.AddComponent<engine::LogicComponent>();
    bool fired = false;
    // Would fire on frame 5, but the owner is destroyed after frame 1.
    engine::rx::Timer(0.1f).Subscribe([&fired](Unit) { fired = true; }).AddTo(owner);
    world.Step();
    world.GetWorld().Destroy(node);
    world.Step(10);
    EXPECT_FALSE(fired);
}

TEST(RxAddTo, OwnerOfManyOneShotTimersKeepsOnlyTheLiveOnes) {
    engine::testing::TestWorld world;
    auto& owner = world.CreateNode("Owner").AddComponent<engine::LogicComponent>();
    auto& keeper = world.GetWorld().Service<engine::rx::SubscriptionKeeper>();
    int fired = 0;
    for (int i = 0; i < 64; ++i) {
        engine::rx::Timer(0.f).Subscribe([&fired](Unit) { ++fired; }).AddTo(owner);
    }
    world.Step();
    engine::rx::Subject<int> live;
    live.Subscribe([](int) {}).AddTo(owner);
    EXPECT_EQ(fired, 64);
    // The 64 finished timers are no longer counted, which leaves the one live subscription.
    EXPECT_EQ(keeper.KeptCount(owner), 1u);
    EXPECT_TRUE(live.HasObservers());
}

}  // namespace
