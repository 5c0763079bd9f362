/*
 * Starts coroutines of type Sequence on host components and steps the world to see on which frame,
 * and in which order, they go on. A started sequence runs at once up to its first wait and is then
 * resumed between Update and PostUpdate. The coroutines write into a Journal or through pointers
 * to locals of the test, so those have to live as long as the sequence runs. The cases cover waits
 * on game and real time, sequences awaiting other sequences, exceptions and conditions.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "SequenceFixture.h"
#include "engine/core/Log.h"

using engine::Sequence;
using engine::Time;
using sequence_test::At;
using sequence_test::Host;
using sequence_test::Journal;

namespace {

enum class Awaited { NextFrame, Wait, WaitRealtime };

// resumedAt is written after the wait has ended, so a value that is still negative tells the
// caller that the sequence is suspended.
Sequence AwaitOnce(Awaited what, float seconds, long* resumedAt) {
    switch (what) {
        case Awaited::NextFrame:
            co_await engine::NextFrame();
            break;
        case Awaited::Wait:
            co_await engine::Wait(seconds);
            break;
        case Awaited::WaitRealtime:
            co_await engine::WaitRealtime(seconds);
            break;
    }
    *resumedAt = Time::FrameCount();
}

struct AwaitCase {
    const char* name;
    Awaited what;
    float seconds;
    float frameSeconds;
    float timeScale;
    long frames;  // frames from the start to the resumption; -1: not within the horizon
};

TEST(SequenceAwaitables, ResumeAfterExactFrameCountsOnTheVirtualClock) {
    // An upper limit on stepping, so that the paused wait, which does not end, still lets the test
    // finish.
    constexpr int kHorizon = 500;
    const AwaitCase cases[] = {
        {"next frame", Awaited::NextFrame, 0.f, 0.02f, 1.f, 1},
        {"next frame while paused", Awaited::NextFrame, 0.f, 0.02f, 0.f, 1},
        {"zero seconds still waits a frame", Awaited::Wait, 0.f, 0.02f, 1.f, 1},
        {"exactly one frame", Awaited::Wait, 0.02f, 0.02f, 1.f, 1},
        {"part of a frame rounds up", Awaited::Wait, 0.03f, 0.02f, 1.f, 2},
        {"float sums land on the due frame", Awaited::Wait, 0.1f, 0.02f, 1.f, 5},
        {"one second at 60 fps", Awaited::Wait, 1.f, 1.f / 60, 1.f, 60},
        {"half speed takes twice the frames", Awaited::Wait, 0.1f, 0.02f, 0.5f, 10},
        {"paused game time never ends", Awaited::Wait, 0.1f, 0.02f, 0.f, -1},
        {"real time ignores half speed", Awaited::WaitRealtime, 0.1f, 0.02f, 0.5f, 5},
        {"real time runs while paused", Awaited::WaitRealtime, 0.1f, 0.02f, 0.f, 5},
    };
    for (const AwaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::TestWorld world({}, c.frameSeconds);
        world.Step(3);  // not on the first frame, so the clock has sums behind it
        auto& host = world.CreateNode("Host").AddComponent<Host>();
        Time::SetTimeScale(c.timeScale);
        long resumedAt = -1;
        const long startedAt = Time::FrameCount();
        host.StartSequence(AwaitOnce(c.what, c.seconds, &resumedAt));
        for (int i = 0; i < kHorizon && resumedAt < 0; ++i) {
            world.Step();
        }
        // At half speed a frame adds 0.02 times 0.5, or 0.01 seconds, so a wait of 0.1 takes ten
        // frames. A sequence that has not resumed is mapped to -1 to match the table.
        EXPECT_EQ(resumedAt < 0 ? -1 : resumedAt - startedAt, c.frames);
    }
}

Sequence Ticks(Journal* journal, int count) {
    journal->push_back(At("body"));
    for (int i = 0; i < count; ++i) {
        co_await engine::NextFrame();
        journal->push_back(At("tick"));
    }
}

struct PhaseLogger : engine::LogicComponent {
    Journal* journal = nullptr;
    void Update() override { journal->push_back(At("update")); }
    void PostUpdate() override { journal->push_back(At("post")); }
};

class SequenceRun : public sequence_test::SequenceFixture, public ::testing::Test {};

TEST_F(SequenceRun, StartsAtOnceAndResumesBetweenUpdateAndPostUpdate) {
    world.CreateNode("Logger").AddComponent<PhaseLogger>().journal = &journal;
    Host& host = AddHost();
    world.Step();
    journal.clear();
    // The marks placed around StartSequence show that the body runs inside that call, up to its
    // first co_await.
    journal.push_back("before");
    host.StartSequence(Ticks(&journal, 2));
    journal.push_back("after");
    world.Step(2);
    EXPECT_EQ(journal, (Journal{"before", "body@1", "after", "update@2", "tick@2", "post@2", "update@3",
                                "tick@3", "post@3"}));
    EXPECT_EQ(Scheduler().RunningCount(), 0u);
}

TEST_F(SequenceRun, StartedDuringUpdateWaitsForALaterFramesStep) {
    Host& host = AddHost();
    long nextFrameAt = -1;
    long zeroWaitAt = -1;
    host.onUpdate = [&] {
        // Starts both inside Update, before that frame's sequence step; neither may resume in
        // frame 2 even though the step is still to come.
        if (Time::FrameCount() == 2) {
            host.StartSequence(AwaitOnce(Awaited::NextFrame, 0.f, &nextFrameAt));
            host.StartSequence(AwaitOnce(Awaited::Wait, 0.f, &zeroWaitAt));
        }
    };
    world.Step(4);
    EXPECT_EQ(nextFrameAt, 3);
    EXPECT_EQ(zeroWaitAt, 3);
}

// name is taken by value so that the coroutine keeps its own copy; a reference to the caller's
// temporary string would dangle after the first wait.
Sequence Named(Journal* journal, std::string name, float seconds) {
    for (int i = 0; i < 2; ++i) {
        co_await engine::Wait(seconds);
        journal->push_back(At(name));
    }
}

struct EarlyHost : Host {
    // The resume order must not follow this value: sequences 2 and 4 belong to this host and still
    // take their turn by start order.
    static constexpr int kExecutionOrder = -100;
};

TEST_F(SequenceRun, ResumesInStartOrderWhateverTheOwnersOrWaits) {
    Host& late = AddHost("Late");
    auto& early = world.CreateNode("Early").AddComponent<EarlyHost>();
    late.StartSequence(Named(&journal, "1", 0.02f));
    early.StartSequence(Named(&journal, "2", 0.f));
    late.StartSequence(Named(&journal, "3", 0.01f));
    early.StartSequence(Named(&journal, "4", 0.02f));
    world.Step(2);
    // Waits of 0, 0.01 and 0.02 seconds each come to one frame, so all four sequences resume
    // together on frames 1 and 2.
    EXPECT_EQ(journal, (Journal{"1@1", "2@1", "3@1", "4@1", "1@2", "2@2", "3@2", "4@2"}));
}

Sequence Child(Journal* journal, float seconds) {
    journal->push_back(At("child start"));
    co_await engine::Wait(seconds);
    journal->push_back(At("child end"));
}

Sequence Instant(Journal* journal) {
    journal->push_back(At("instant"));
    co_return;
}

Sequence Parent(Journal* journal) {
    journal->push_back(At("parent start"));
    // The child is started by this await, and the parent goes on in the same frame in which the
    // child ends.
    co_await Child(journal, 0.04f);
    journal->push_back(At("after child"));
    co_await Instant(journal);
    co_await Instant(journal);
    journal->push_back(At("after instants"));
    co_await engine::NextFrame();
    journal->push_back(At("parent end"));
}

TEST_F(SequenceRun, AwaitedSequenceRunsToItsEndInsideTheAwaitingOne) {
    AddHost().StartSequence(Parent(&journal));
    world.Step(5);
    // The 0.04-second child ends on frame 2, the two instant ones take no frame, and NextFrame
    // adds the last one, 3.
    EXPECT_EQ(journal, (Journal{"parent start@0", "child start@0", "child end@2", "after child@2",
                                "instant@2", "instant@2", "after instants@2", "parent end@3"}));
    EXPECT_EQ(Scheduler().RunningCount(), 0u);
}

Sequence CountsAtOnce(long* count) {
    ++*count;
    co_return;
}

Sequence AwaitsManyAtOnce(long* count, long times) {
    for (long i = 0; i < times; ++i) {
        // The child ends without suspending, so the loop goes on at once; 100000 rounds must not
        // pile up on the stack.
        co_await CountsAtOnce(count);
    }
}

// Debug and sanitizer builds make no tail call of a coroutine transfer: each child handing back by
// transfer would leave a frame on the stack until the loop ends.
TEST_F(SequenceRun, LoopOfChildrenThatEndAtOnceRunsInConstantStack) {
    long count = 0;
    AddHost().StartSequence(AwaitsManyAtOnce(&count, 100000));
    // Checked without any Step: the whole loop has run inside StartSequence.
    EXPECT_EQ(count, 100000);
}

Sequence FailsAfter(float seconds) {
    co_await engine::Wait(seconds);
    throw std::runtime_error("child broke");
}

Sequence Catches(Journal* journal) {
    try {
        // The exception thrown in the child comes out of this co_await, so an ordinary catch
        // handles it.
        co_await FailsAfter(0.02f);
    } catch (const std::runtime_error& error) {
        journal->push_back(At(std::string("caught ") + error.what()));
    }
    co_await engine::NextFrame();
    journal->push_back(At("went on"));
}

TEST_F(SequenceRun, ExceptionOfAnAwaitedSequenceReachesTheAwaitingOne) {
    engine::LogCapture log;
    AddHost().StartSequence(Catches(&journal));
    world.Step(3);
    EXPECT_EQ(journal, (Journal{"caught child broke@1", "went on@2"}));
    // A caught exception is not a failure of the sequence, so nothing may be logged.
    EXPECT_TRUE(log.Lines().empty());
}

Sequence UntilFlag(const bool* flag, int* asked, long* resumedAt) {
    // The lambda holds the pointers, so each asking reads the flag's current value and adds to the
    // count.
    co_await engine::WaitUntil([flag, asked] {
        ++*asked;
        return *flag;
    });
    *resumedAt = Time::FrameCount();
}

TEST_F(SequenceRun, WaitUntilAsksOncePerFrameAfterUpdate) {
    Host& host = AddHost();
    bool flag = false;
    host.onUpdate = [&flag] { flag = flag || Time::FrameCount() == 4; };
    world.Step();
    int asked = 0;
    long resumedAt = -1;
    host.StartSequence(UntilFlag(&flag, &asked, &resumedAt));
    EXPECT_EQ(asked, 1);  // asked at the await itself
    world.Step(5);
    EXPECT_EQ(resumedAt, 4);  // the Update of frame 4 set it, the same frame's step saw it
    EXPECT_EQ(asked, 4);      // at the await, then frames 2, 3 and 4
}

TEST_F(SequenceRun, WaitUntilThatHoldsAlreadyGoesOnWithoutWaiting) {
    const bool flag = true;
    int asked = 0;
    long resumedAt = -1;
    AddHost().StartSequence(UntilFlag(&flag, &asked, &resumedAt));
    // The condition held at the first asking, so the sequence ended on frame 0 with no step taken.
    EXPECT_EQ(resumedAt, 0);
    EXPECT_EQ(asked, 1);
}

}  // namespace
