/*
 * Schedules callbacks with Invoke and InvokeRealtime and checks on which frame they run, whether
 * their handle is still pending, and what is logged when one is refused or throws. A call made
 * with Invoke belongs to a host component, to a given world or, with neither passed, to the
 * running world. DelayedCall handles can be copied and may outlive both the call and the world.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "SequenceFixture.h"
#include "engine/core/Log.h"
#include "engine/sequence/DelayedCall.h"

using engine::DelayedCall;
using engine::LogCapture;
using engine::LogLevel;
using engine::Time;
using sequence_test::Host;

namespace {

class DelayedCallTest : public sequence_test::SequenceFixture, public ::testing::Test {
protected:
    std::vector<long> calls;  // the frames in which a call ran
    auto Recorder() {
        return [this] { calls.push_back(Time::FrameCount()); };
    }
};

TEST_F(DelayedCallTest, RunsOnceOnTheFrameAWaitWouldEnd) {
    Host& host = AddHost();
    world.Step(2);
    const DelayedCall owned = engine::Invoke(host, 0.1f, Recorder());
    const DelayedCall unowned = engine::Invoke(world.GetWorld(), 0.f, Recorder());
    EXPECT_TRUE(owned.IsPending());
    world.Step(10);
    // Both were asked for on frame 2: the zero delay runs on the next frame, 3, and 0.1 seconds at
    // 0.02 per frame ends five frames on, at 7.
    EXPECT_EQ(calls, (std::vector<long>{3, 7}));
    EXPECT_FALSE(owned.IsPending());
    EXPECT_FALSE(unowned.IsPending());
}

TEST_F(DelayedCallTest, CancelledCallNeverRuns) {
    Host& host = AddHost();
    DelayedCall call = engine::Invoke(host, 0.04f, Recorder());
    // A copy refers to the same call, so cancelling through call also ends the copy's pending
    // state.
    const DelayedCall copy = call;
    world.Step();
    copy.IsPending();
    call.Cancel();
    call.Cancel();
    EXPECT_FALSE(copy.IsPending());
    world.Step(5);
    EXPECT_TRUE(calls.empty());
    DelayedCall().Cancel();  // an empty handle names nothing
}

TEST_F(DelayedCallTest, CallCancellingItselfWhileRunningIsSafe) {
    std::optional<DelayedCall> self;
    int runs = 0;
    // The callback reads self by reference; it runs in a later Step, after this assignment has
    // filled it.
    self = engine::Invoke(world.GetWorld(), 0.f, [&self, &runs] {
        ++runs;
        self->Cancel();
        EXPECT_FALSE(self->IsPending());
    });
    world.Step(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayedCallTest, StoppingAllSequencesLeavesTheOwnersCalls) {
    Host& host = AddHost();
    engine::Invoke(host, 0.02f, Recorder());
    // Clears the host's sequences but not its delayed call, which still runs on frame 1.
    host.StopAllSequences();
    world.Step();
    EXPECT_EQ(calls, (std::vector<long>{1}));
}

TEST_F(DelayedCallTest, WaitsOnScaledTime) {
    Time::SetTimeScale(0.f);
    engine::Invoke(world.GetWorld(), 0.04f, Recorder());
    world.Step(10);
    EXPECT_TRUE(calls.empty());
    Time::SetTimeScale(1.f);
    world.Step(2);
    // The ten paused frames add nothing to the wait; the 0.04 seconds then take two frames, which
    // gives 12.
    EXPECT_EQ(calls, (std::vector<long>{12}));
}

TEST_F(DelayedCallTest, RealtimeCallRunsWhileTheGameIsPaused) {
    Time::SetTimeScale(0.f);
    engine::InvokeRealtime(0.04f, Recorder());
    world.Step(3);
    EXPECT_EQ(calls, (std::vector<long>{2}));
}

TEST_F(DelayedCallTest, OnTheRunningWorldAndHandlesOutlivingIt) {
    DelayedCall call;
    {
        engine::testing::TestWorld other;
        // No owner or world is given, so it goes to the running one, which is other, and is
        // dropped when other is destroyed.
        call = engine::Invoke(0.5f, Recorder());
        EXPECT_TRUE(call.IsPending());
    }
    EXPECT_FALSE(call.IsPending());
    call.Cancel();
    EXPECT_TRUE(calls.empty());
}

TEST(DelayedCallRefusal, WithoutARunningWorldOrOnAnInactiveOwner) {
    LogCapture log;
    EXPECT_FALSE(engine::Invoke(0.f, [] {}).IsPending());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Invoke without a running world"));

    engine::testing::TestWorld world;
    Host& host = world.CreateNode("Sleeper").AddComponent<Host>();
    host.SetEnabled(false);
    bool ran = false;
    EXPECT_FALSE(engine::Invoke(host, 0.f, [&ran] { ran = true; }).IsPending());
    // Enabling the host later does not bring back a call that was refused.
    host.SetEnabled(true);
    world.Step(2);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Invoke on inactive sequence_test::Host on 'Sleeper'"));
}

TEST_F(DelayedCallTest, ExceptionIsLoggedWithTheOwnerWhenThereIsOne) {
    LogCapture log;
    Host& host = AddHost("Caller");
    engine::Invoke(host, 0.f, [] { throw std::runtime_error("owned call broke"); });
    engine::Invoke(world.GetWorld(), 0.f, [] { throw std::runtime_error("free call broke"); });
    world.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "sequence_test::Host delayed call on 'Caller' failed: owned call broke"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Delayed call failed: free call broke"));
    // A call that throws counts as finished, so neither stays in the scheduler.
    EXPECT_EQ(Scheduler().RunningCount(), 0u);
}

}  // namespace
