/*
 * Checks when a sequence ends and when its coroutine frame is freed, be it stopped from outside,
 * by its owner's end, by an exception or by its own code. A body runs inside StartSequence up to
 * its first wait, and a NextFrame wait resumes it in the following step, so small coroutines note
 * what they reached in a journal stamped with the frame number. A FrameSentinel in the body turns
 * the freeing into a count. Bodies hold pointers to the test's counters, journal and ids, which
 * must outlive the frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "SequenceFixture.h"
#include "engine/core/Log.h"
#include "engine/sequence/DelayedCall.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Sequence;
using engine::SequenceId;
using sequence_test::At;
using sequence_test::FrameSentinel;
using sequence_test::Host;
using sequence_test::Journal;

namespace {

// The loop has no exit, so the sentinel counts only when the frame is destroyed from outside. The
// tick comes after the wait: starting leaves ticks at 0, and each resume adds one.
Sequence Forever(int* freed, int* ticks) {
    const FrameSentinel sentinel{freed};
    while (true) {
        co_await engine::NextFrame();
        ++*ticks;
    }
}

class SequenceStop : public sequence_test::SequenceFixture, public ::testing::Test {};

TEST_F(SequenceStop, StopOneOrAllOfAComponentFreesTheirFramesAtOnce) {
    Host& a = AddHost("A");
    Host& b = AddHost("B");
    const SequenceId a1 = a.StartSequence(Forever(&freed, &ticks[0]));
    a.StartSequence(Forever(&freed, &ticks[1]));
    const SequenceId b1 = b.StartSequence(Forever(&freed, &ticks[2]));
    world.Step();

    a.StopSequence(a1);
    EXPECT_EQ(freed, 1);
    a.StopSequence(a1);  // twice: nothing more
    a.StopSequence(b1);  // another component's: ignored
    world.Step();
    EXPECT_EQ(ticks[0], 1);
    EXPECT_EQ(ticks[1], 2);
    EXPECT_EQ(ticks[2], 2);

    a.StopAllSequences();
    EXPECT_EQ(freed, 2);
    world.Step();
    EXPECT_EQ(ticks[1], 2);
    EXPECT_EQ(ticks[2], 3);
    EXPECT_TRUE(Scheduler().IsRunning(b1));
    EXPECT_EQ(Scheduler().RunningCount(), 1u);
}

enum class Ending { Disable, DeactivateNode, DeactivateParent, DestroyComponent, DestroyNode };

struct EndingCase {
    const char* name;
    Ending ending;
    int lastTicks;  // a destruction lands at the end of the frame, after that frame's step
};

// One step runs before the ending and one right after it. A sequence ended at once therefore shows
// 1 tick, while one whose owner is destroyed still gets the second step and shows 2.
TEST(SequenceOwnerEnd, EndsEverySequenceAndCallOfTheOwner) {
    const EndingCase cases[] = {
        {"disabled", Ending::Disable, 1},
        {"node deactivated", Ending::DeactivateNode, 1},
        {"parent deactivated", Ending::DeactivateParent, 1},
        {"component destroyed", Ending::DestroyComponent, 2},
        {"node destroyed", Ending::DestroyNode, 2},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        int freed = 0;
        int ticks = 0;
        bool called = false;
        engine::testing::TestWorld world;
        engine::Node& parent = world.CreateNode("Parent");
        engine::Node& node = parent.CreateChild("Child");
        Host& host = node.AddComponent<Host>();
        host.StartSequence(Forever(&freed, &ticks));
        engine::Invoke(host, 0.1f, [&called] { called = true; });
        world.Step();
        switch (c.ending) {
            case Ending::Disable:
                host.SetEnabled(false);
                break;
            case Ending::DeactivateNode:
                node.SetActive(false);
                break;
            case Ending::DeactivateParent:
                parent.SetActive(false);
                break;
            case Ending::DestroyComponent:
                world.GetWorld().Destroy(host);
                break;
            case Ending::DestroyNode:
                world.GetWorld().Destroy(node);
                break;
        }
        world.Step();
        // Turning the owner back on must not revive what it had running. The destroy cases are
        // left out because the step above has carried out the destruction, and host no longer
        // refers to a live object.
        if (c.ending == Ending::Disable) {
            host.SetEnabled(true);
        } else if (c.ending != Ending::DestroyComponent && c.ending != Ending::DestroyNode) {
            parent.SetActive(true);
            node.SetActive(true);
        }
        // With frames of 0.02 s these ten steps make 0.2 s, twice the delay of the call, so one
        // that had survived would have fired by now.
        world.Step(10);
        EXPECT_EQ(ticks, c.lastTicks);
        EXPECT_EQ(freed, 1);
        EXPECT_FALSE(called);
        EXPECT_EQ(world.GetWorld().Service<engine::SequenceScheduler>().RunningCount(), 0u);
    }
}

// Calling this only builds the frame; the body waits for StartSequence to run it. A flag still
// false thus shows that a refused start ran none of it.
Sequence SetsFlag(bool* ran) {
    *ran = true;
    co_return;
}

TEST_F(SequenceStop, StartOnAnInactiveComponentWarnsAndNeverRuns) {
    Host& host = AddHost("Sleeper");
    host.SetEnabled(false);
    LogCapture log;
    bool ran = false;
    const SequenceId id = host.StartSequence(SetsFlag(&ran));
    world.Step();
    EXPECT_FALSE(id);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "StartSequence on inactive sequence_test::Host on 'Sleeper'"));
}

// ---- Exceptions --------------------------------------------------------------------------

Sequence ThrowsAfterWait() {
    co_await engine::NextFrame();
    throw std::runtime_error("broke after a wait");
}

// The unreachable co_return makes this a coroutine. Without it the throw would leave the plain
// call c.make() and reach the test itself, before StartSequence had a sequence to guard.
Sequence ThrowsAtOnce() {
    throw std::runtime_error("broke at once");
    co_return;
}

// The exception starts in the inner sequence and has to travel through this one, yet must give a
// single log line.
Sequence AwaitsThrower() {
    co_await engine::NextFrame();
    co_await ThrowsAfterWait();
}

Sequence PredicateThrowsOnSecondAsk() {
    // Lives in the coroutine frame, which survives between asks, so the lambda may hold it by
    // reference. The first ask returns false to keep the sequence waiting; the throw comes from a
    // later one.
    int asked = 0;
    co_await engine::WaitUntil([&asked]() -> bool {
        if (++asked == 2) {
            throw std::runtime_error("predicate broke");
        }
        return false;
    });
}

struct ThrowCase {
    const char* name;
    std::function<Sequence()> make;
    const char* message;
};

// Forever shares the owner and starts after the failing sequence. Its 4 ticks in 4 steps show that
// it missed no turn, not even in the frame where the other one threw.
TEST(SequenceExceptions, AreLoggedWithOwnerAndEndOnlyThatSequence) {
    const ThrowCase cases[] = {
        {"after a wait", ThrowsAfterWait, "broke after a wait"},
        {"before the first wait", ThrowsAtOnce, "broke at once"},
        {"in an awaited sequence", AwaitsThrower, "broke after a wait"},
        {"in a WaitUntil predicate", PredicateThrowsOnSecondAsk, "predicate broke"},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        int freed = 0;
        int ticks = 0;
        engine::testing::TestWorld world;
        Host& host = world.CreateNode("Thrower").AddComponent<Host>();
        LogCapture log;
        const SequenceId failing = host.StartSequence(c.make());
        host.StartSequence(Forever(&freed, &ticks));
        world.Step(4);
        const auto errors =
            std::count_if(log.Lines().begin(), log.Lines().end(),
                          [](const LogCapture::Line& line) { return line.level == LogLevel::Error; });
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(log.Contains(
            LogLevel::Error, std::string("sequence_test::Host sequence on 'Thrower' failed: ") + c.message));
        auto& scheduler = world.GetWorld().Service<engine::SequenceScheduler>();
        EXPECT_FALSE(scheduler.IsRunning(failing));
        EXPECT_EQ(ticks, 4);
    }
}

// ---- Re-entrancy -------------------------------------------------------------------------

Sequence StopsItself(Host* host, const SequenceId* self, Journal* journal, int* freed) {
    const FrameSentinel sentinel{freed};
    co_await engine::NextFrame();
    // The id comes by pointer because StartSequence returns it only after the body has reached its
    // first wait; by now the test has stored it. A running frame cannot be destroyed under its own
    // code, so the stop takes effect at the next wait and the entry below is still written.
    host->StopSequence(*self);
    journal->push_back(At("goes on to its wait"));
    co_await engine::NextFrame();
    journal->push_back(At("never"));
}

TEST_F(SequenceStop, SequenceStoppingItselfEndsAtItsNextWait) {
    Host& host = AddHost();
    SequenceId id;
    id = host.StartSequence(StopsItself(&host, &id, &journal, &freed));
    world.Step(3);
    EXPECT_EQ(journal, (Journal{"goes on to its wait@1"}));
    EXPECT_EQ(freed, 1);
}

Sequence StopsOwnerAtOnce(Host* host, Journal* journal, int* freed) {
    const FrameSentinel sentinel{freed};
    host->StopAllSequences();
    journal->push_back(At("goes on to its wait"));
    co_await engine::NextFrame();
    journal->push_back(At("never"));
}

TEST_F(SequenceStop, SequenceStoppingAllOfItsOwnerInItsFirstRunEndsBeforeStartReturns) {
    Host& host = AddHost();
    host.StartSequence(Forever(&freed, &ticks[0]));
    const SequenceId id = host.StartSequence(StopsOwnerAtOnce(&host, &journal, &freed));
    // One for the Forever frame, one for the sequence that asked for the stop, freed when it
    // reaches its first wait. Both are gone before any step.
    EXPECT_EQ(freed, 2);
    EXPECT_FALSE(Scheduler().IsRunning(id));
    world.Step(2);
    EXPECT_EQ(journal, (Journal{"goes on to its wait@0"}));
    EXPECT_EQ(ticks[0], 0);
}

Sequence DeactivatesOwner(Host* host, Journal* journal, int* freed) {
    const FrameSentinel sentinel{freed};
    co_await engine::NextFrame();
    host->GetNode().SetActive(false);
    journal->push_back(At("goes on to its wait"));
    co_await engine::NextFrame();
    journal->push_back(At("never"));
}

Sequence DestroysOwnNode(Host* host, Journal* journal, int* freed) {
    const FrameSentinel sentinel{freed};
    co_await engine::NextFrame();
    // Destroy leaves the node in place until the end of the frame, so host stays usable here and
    // the sibling still has its turn.
    host->GetWorld().Destroy(host->GetNode());
    journal->push_back(At("goes on to its wait"));
    co_await engine::NextFrame();
    journal->push_back(At("never"));
}

TEST_F(SequenceStop, SequenceEndingItsOwnerEndsWithItsSiblings) {
    struct OwnerEndCase {
        Sequence (*make)(Host*, Journal*, int*);
        int siblingTicks;  // a deactivation stops the sibling before its turn, a destruction after it
    };
    for (const OwnerEndCase& c : {OwnerEndCase{DeactivatesOwner, 0}, OwnerEndCase{DestroysOwnNode, 1}}) {
        Journal log;
        int freed = 0;
        int siblingTicks = 0;
        engine::testing::TestWorld local;
        Host& host = local.CreateNode("Host").AddComponent<Host>();
        host.StartSequence(c.make(&host, &log, &freed));
        host.StartSequence(Forever(&freed, &siblingTicks));  // resumes after it in every frame
        local.Step(3);
        EXPECT_EQ(log, (Journal{"goes on to its wait@1"}));
        EXPECT_EQ(freed, 2);
        EXPECT_EQ(siblingTicks, c.siblingTicks);
    }
}

// The name is taken by value because it is used again after the wait, when a caller's temporary
// string is gone; the copy lives in the frame.
Sequence Logs(Journal* journal, std::string name) {
    journal->push_back(At(name + " body"));
    co_await engine::NextFrame();
    journal->push_back(At(name + " resumed"));
}

Sequence StartsAndStops(Host* other, const SequenceId* victim, Journal* journal) {
    co_await engine::NextFrame();
    other->StartSequence(Logs(journal, "started"));
    other->StopSequence(*victim);
    journal->push_back(At("starter went on"));
}

TEST_F(SequenceStop, SequenceStartingAndStoppingOthersDuringTheStep) {
    Host& first = AddHost("First");
    Host& second = AddHost("Second");
    SequenceId victim;
    first.StartSequence(StartsAndStops(&second, &victim, &journal));
    victim = second.StartSequence(Logs(&journal, "victim"));  // due in the same step, after the starter
    journal.clear();
    world.Step(3);
    // The new sequence runs its body inside the starter's StartSequence call but resumes only in
    // frame 2, so the step that is under way does not pick it up. The victim is stopped before its
    // turn and leaves no entry.
    EXPECT_EQ(journal, (Journal{"started body@1", "starter went on@1", "started resumed@2"}));
}

// Frees nothing itself: its destructor starts a sequence, as a frame's locals may when it is freed.
struct StartsWhenFreed {
    Host* host;
    Journal* journal;
    ~StartsWhenFreed() { host->StartSequence(Logs(journal, "from a destructor")); }
};

Sequence HoldsStarter(Host* other, Journal* journal) {
    const StartsWhenFreed starter{other, journal};
    while (true) {
        co_await engine::NextFrame();
    }
}

TEST_F(SequenceStop, FrameFreedOnStopMayStartSequences) {
    Host& host = AddHost("Host");
    Host& other = AddHost("Other");
    host.StartSequence(HoldsStarter(&other, &journal));
    world.Step();
    // Disabling frees the frame, whose destructor calls StartSequence in the middle of the stop.
    // The frame count is still 1, hence body@1, and the resume follows in frame 2. Other stays
    // enabled, so the start is accepted.
    host.SetEnabled(false);
    world.Step();
    EXPECT_EQ(journal, (Journal{"from a destructor body@1", "from a destructor resumed@2"}));
}

// Stopping all of one owner ends every sequence it had when asked, also those after the one whose
// frame starts a new sequence for that same owner as it is freed; the new one runs on.
TEST_F(SequenceStop, StopAllSparesTheSequenceAFreedFrameStartsForItsOwner) {
    Host& host = AddHost("Host");
    host.StartSequence(HoldsStarter(&host, &journal));
    host.StartSequence(Forever(&freed, &ticks[0]));
    world.Step();
    host.StopAllSequences();
    // The Forever sequence sits behind the one whose destructor adds to the same owner, so its
    // freeing shows that the addition does not cut the stopping short.
    EXPECT_EQ(freed, 1);
    world.Step();
    EXPECT_EQ(ticks[0], 1);
    EXPECT_EQ(journal, (Journal{"from a destructor body@1", "from a destructor resumed@2"}));
}

Sequence PredicateStopsItsSequence(Host* host, Journal* journal, int* freed) {
    const FrameSentinel sentinel{freed};
    int asked = 0;
    co_await engine::WaitUntil([host, &asked] {
        if (++asked < 2) {
            return false;
        }
        // The stop lands while the predicate is still running, and the true returned next would
        // normally resume the body. The stop has to win, so the journal stays empty.
        host->StopAllSequences();
        return true;
    });
    journal->push_back(At("never"));
}

TEST_F(SequenceStop, WaitUntilPredicateStoppingItsSequenceEndsItUnresumed) {
    Host& host = AddHost();
    host.StartSequence(PredicateStopsItsSequence(&host, &journal, &freed));
    world.Step(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(freed, 1);
}

}  // namespace
