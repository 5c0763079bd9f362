/*
 * Pins down when StateMachine runs its callbacks, what state time they read and how it treats
 * requests. SetState leaves a request, the next Update carries it out as exit, enter and then
 * update of the new state, and FixedUpdate runs the current state without switching. Most of this
 * is checked by a table of scripts whose callbacks write a trace that is compared whole, so order
 * and timing are tested together. Two separate tests cover the debug log and the refusal of states
 * outside the machine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "characters/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/testing/TestWorld.h"

namespace {

// The values double as state numbers, so they must stay below the count of 3 given to the machine.
// Before the first transition GetState() gives -1, which is none of these.
enum class NPCState { IDLE = 0, CHASE = 1, ATTACK = 2 };

// A machine of the three states whose callbacks write what ran into a trace, with the state time.
// Each case scripts requests (some made inside callbacks) and the steps, and states the trace.
class Traced {
public:
    // The callbacks capture `this`, so a Traced must stay where it was built; a copy or a moved
    // object would hold callbacks writing to the old one.
    explicit Traced(bool debug = false) : machine(3, debug) {
        for (int s = 0; s < 3; ++s) {
            machine.RegisterState(
                s, [this, s] { Run("enter", s); }, [this, s] { Run("update", s); },
                [this, s] { Run("exit", s); }, [this, s] { Run("fixed", s); });
        }
    }

    // `hook` runs inside the named callback of the state once, on its next call.
    void When(std::string callback, int state, std::function<void(StateMachine&)> hook) {
        _hooks.push_back({std::move(callback), state, std::move(hook)});
    }

    StateMachine machine;
    std::vector<std::string> trace;

private:
    struct Hook {
        std::string callback;
        int state;
        std::function<void(StateMachine&)> action;
    };

    void Run(const std::string& callback, int state) {
        // Adding 0.5 before the cast rounds to the nearest hundredth: 0.02 s gives 2.5 and is
        // written as 2. Plain truncation could turn a summed 0.0599 into 5. The entry is written
        // before the hooks run, so the trace shows the time as the callback found it.
        trace.push_back(callback + std::to_string(state) + "@" +
                        std::to_string(static_cast<int>(machine.GetStateTime() * 100.f + 0.5f)));
        // A hook must not call When() on the same object, since growing the vector would
        // invalidate this loop.
        for (Hook& hook : _hooks) {
            if (hook.action && hook.callback == callback && hook.state == state) {
                // The action is taken out and cleared before it runs, so it cannot run a second
                // time even if it leads back into this callback. The explicit nullptr is needed
                // because a moved-from std::function is left in an unspecified state.
                auto action = std::move(hook.action);
                hook.action = nullptr;
                action(machine);
            }
        }
    }
    // Spent hooks stay in the list with an empty action, which Run skips.
    std::vector<Hook> _hooks;
};

struct MachineCase {
    // Also becomes the test's name in gtest, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::function<void(Traced&)> script;  // requests and hooks, then it steps the machine itself
    std::vector<std::string> trace;       // callback, state and state time in hundredths of a second
    int state;                            // GetState() at the end
    // GetLastState() at the end; it is -1 as long as no state has been left for another.
    int lastState;
};

class StateMachineTest : public ::testing::TestWithParam<MachineCase> {
protected:
    // The scripts call Update themselves and the world is not stepped, so this value holds for the
    // whole case.
    StateMachineTest() { _world.GetWorld().Clock().deltaTime = 0.02f; }  // the step each Update adds
    engine::testing::TestWorld _world;
};

TEST_P(StateMachineTest, RunsTheCallbacksInOrder) {
    Traced traced;
    GetParam().script(traced);
    EXPECT_EQ(traced.trace, GetParam().trace);
    EXPECT_EQ(traced.machine.GetState(), GetParam().state);
    EXPECT_EQ(traced.machine.GetLastState(), GetParam().lastState);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateMachineTest,
    ::testing::Values(
        MachineCase{"SetUpInIdleRunsEnterAndUpdateInTheFirstStep",
                    [](Traced& t) {
                        // The trace shows the order inside one Update: the step is added first, so
                        // enter reads 0.02 s; the time then goes back to zero, and the new state's
                        // update runs in the same call and reads 0.
                        t.machine.SetState(NPCState::IDLE);
                        t.machine.Update();
                    },
                    {"enter0@2", "update0@0"},
                    0,
                    -1},
        MachineCase{"RequestInAnUpdateTakesEffectNextStep",
                    [](Traced& t) {
                        // The first Update finishes in IDLE. The second adds its step, so exit0
                        // and enter1 both read 0.02 s before the time is reset.
                        t.When("update", 0, [](StateMachine& m) { m.SetState(NPCState::CHASE); });
                        t.machine.SetState(NPCState::IDLE);
                        t.machine.Update();
                        t.machine.Update();
                    },
                    {"enter0@2", "update0@0", "exit0@2", "enter1@2", "update1@0"},
                    1,
                    0},
        MachineCase{"RequestInAnEnterTakesEffectNextStep",
                    [](Traced& t) {
                        // update0 still runs after the enter callback has asked for ATTACK. The
                        // request must outlive the transition that is just ending, or the second
                        // Update would have nothing to do.
                        t.When("enter", 0, [](StateMachine& m) { m.SetState(NPCState::ATTACK); });
                        t.machine.SetState(NPCState::IDLE);
                        t.machine.Update();
                        t.machine.Update();
                    },
                    {"enter0@2", "update0@0", "exit0@2", "enter2@2", "update2@0"},
                    2,
                    0},
        MachineCase{"RequestInAnExitRedirectsTheTransition",
                    [](Traced& t) {
                        // The hook fires while the machine is on its way from IDLE to CHASE. The
                        // target is read again after the exit callback, so enter1 never appears,
                        // exit0 runs once, and the last state is 0 rather than 1.
                        t.When("exit", 0, [](StateMachine& m) { m.SetState(NPCState::ATTACK); });
                        t.machine.SetState(NPCState::IDLE);
                        t.machine.Update();
                        t.machine.SetState(NPCState::CHASE);
                        t.machine.Update();
                    },
                    {"enter0@2", "update0@0", "exit0@2", "enter2@2", "update2@0"},
                    2,
                    0},
        MachineCase{"RequestingTheRunningStateChangesNothing",
                    [](Traced& t) {
                        t.machine.SetState(NPCState::IDLE);
                        t.machine.Update();
                        // No exit or enter follows, and the state time is not reset: it runs on
                        // through 0, 2 and 4.
                        t.machine.SetState(NPCState::IDLE);
                        t.machine.Update();
                        t.machine.Update();
                    },
                    {"enter0@2", "update0@0", "update0@2", "update0@4"},
                    0,
                    -1},
        MachineCase{"OnlyTheLastOfSeveralRequestsCounts",
                    [](Traced& t) {
                        // This request is overwritten before any Update sees it, so CHASE leaves
                        // no trace and does not become the last state either.
                        t.machine.SetState(NPCState::CHASE);
                        t.machine.SetState(NPCState::ATTACK);
                        t.machine.Update();
                    },
                    {"enter2@2", "update2@0"},
                    2,
                    -1},
        MachineCase{"AskingBackForTheRunningStateCancelsARequest",
                    [](Traced& t) {
                        t.machine.SetState(NPCState::IDLE);
                        t.machine.Update();
                        t.machine.SetState(NPCState::CHASE);
                        // The second request replaces the first and names the state already
                        // running, so the next Update makes no transition and the time goes on to
                        // 2.
                        t.machine.SetState(NPCState::IDLE);
                        t.machine.Update();
                    },
                    {"enter0@2", "update0@0", "update0@2"},
                    0,
                    -1},
        MachineCase{"TheEnterCallbackReadsTheOldStatesTime",
                    [](Traced& t) {
                        t.machine.SetState(NPCState::IDLE);
                        // Four updates read 0, 2, 4 and 6. The fifth adds its step before
                        // switching, so exit0 and enter1 both read 8, and the reset comes only
                        // after enter1.
                        for (int i = 0; i < 4; ++i) {
                            t.machine.Update();
                        }
                        t.machine.SetState(NPCState::CHASE);
                        t.machine.Update();
                    },
                    {"enter0@2", "update0@0", "update0@2", "update0@4", "update0@6", "exit0@8", "enter1@8",
                     "update1@0"},
                    1,
                    0},
        MachineCase{"NothingRunsBeforeTheFirstTransition",
                    [](Traced& t) {
                        // With no state entered, both kinds of step must pass without looking up a
                        // callback for state -1.
                        t.machine.FixedUpdate();
                        t.machine.Update();
                        EXPECT_EQ(t.machine.GetStateTimeFixed(), 0.f);
                    },
                    {},
                    -1,
                    -1},
        MachineCase{"PhysicsStepsRunTheStateButNeverSwitch",
                    [](Traced& t) {
                        t.machine.SetState(NPCState::IDLE);
                        t.machine.Update();
                        t.machine.SetState(NPCState::CHASE);
                        // Both entries read @0 because physics steps do not advance
                        // GetStateTime(). They add to a separate fixed time, which two steps of
                        // 0.02 s bring to 0.04.
                        t.machine.FixedUpdate();
                        t.machine.FixedUpdate();
                        EXPECT_NEAR(t.machine.GetStateTimeFixed(), 0.04f, 1e-6f);
                        EXPECT_TRUE(t.machine.IsState(NPCState::IDLE)) << "the request waits for Update";
                    },
                    {"enter0@2", "update0@0", "fixed0@0", "fixed0@0"},
                    0,
                    -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StateMachineDebugTest, LogsRequestsAndTransitions) {
    engine::testing::TestWorld world;
    // Keeps the expected lines out of the test output while they are captured; it is switched back
    // on before the checks.
    engine::SetLogToStderr(false);
    engine::LogCapture capture;
    StateMachine machine(2, true);
    // CHASE is deliberately left unregistered, so the second Update enters a state that has no
    // callbacks at all.
    machine.RegisterState(
        NPCState::IDLE, nullptr, [&machine] { machine.SetState(NPCState::CHASE); }, nullptr, nullptr);
    machine.SetState(NPCState::IDLE);
    machine.Update();
    machine.Update();
    engine::SetLogToStderr(true);
    std::vector<std::string> lines;
    for (const auto& line : capture.Lines()) {
        lines.push_back(line.text);
    }
    // A request logs its SET line when it is made, and the transition logs its own line when
    // Update carries it out. The third line comes from the update callback inside the first
    // Update, hence after the first transition.
    EXPECT_EQ(lines, (std::vector<std::string>{"SET From -1 to 0", "From -1 to 0", "SET From 0 to 1",
                                               "From 0 to 1"}));
    EXPECT_TRUE(machine.IsState(NPCState::CHASE)) << "a state without callbacks is valid";
}

TEST(StateMachineRangeTest, AStateOutsideTheMachineThrowsAndChangesNothing) {
    engine::testing::TestWorld world;
    StateMachine machine(3, false);
    // 3 is the first number past the end of a machine with states 0 to 2.
    for (const int bad : {3, -1, 100}) {
        EXPECT_THROW(machine.RegisterState(bad, nullptr, nullptr, nullptr, nullptr), std::out_of_range)
            << bad;
    }

    int exits = 0;
    machine.RegisterState(
        NPCState::IDLE, nullptr, nullptr, [&exits] { ++exits; }, nullptr);
    machine.SetState(NPCState::IDLE);
    machine.Update();
    for (const int bad : {3, -1}) {
        // SetState accepts the bad number without throwing; the refusal comes from Update. -1 is
        // refused as well, although it is what GetState() gives before the first transition.
        machine.SetState(bad);
        EXPECT_THROW(machine.Update(), std::out_of_range) << bad;
        EXPECT_EQ(machine.GetState(), 0);
        EXPECT_EQ(machine.GetLastState(), -1);
    }
    EXPECT_EQ(exits, 0) << "refused before the exit callback";

    machine.RegisterState(NPCState::CHASE, nullptr, nullptr, nullptr, nullptr);
    // IDLE is registered again so that leaving it now asks for 7. CHASE itself is valid, so a
    // check made only before the exit callback would miss this; the target has to be checked again
    // after it, before the state changes.
    machine.RegisterState(
        NPCState::IDLE, nullptr, nullptr, [&machine] { machine.SetState(7); }, nullptr);
    machine.SetState(NPCState::CHASE);
    EXPECT_THROW(machine.Update(), std::out_of_range) << "an exit callback asking for a state outside";
    EXPECT_EQ(machine.GetState(), 0);
}

}  // namespace
