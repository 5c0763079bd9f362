#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "engine/sequence/Sequence.h"
#include "engine/sequence/SequenceScheduler.h"

namespace engine {

// A handle to one call scheduled by `Invoke`. Copies name the same call; dropping every copy does not
// cancel it. Safe to keep past the end of its world: it then reads as not pending.
class DelayedCall {
public:
    DelayedCall() = default;
    DelayedCall(SequenceScheduler& scheduler, SequenceId id);

    void Cancel();           // it never runs; nothing when it ran or was cancelled already
    bool IsPending() const;  // scheduled, neither run nor cancelled
    SequenceId Id() const { return _id; }

private:
    SequenceScheduler* Scheduler() const;  // null once the world is gone

    std::shared_ptr<const bool> _schedulerAlive;
    SequenceScheduler* _scheduler = nullptr;
    SequenceId _id;
};

namespace detail {

template <class Call>
Sequence CallAfter(float seconds, Call call) {
    co_await Wait(seconds);
    call();
}

template <class Call>
Sequence CallAfterRealtime(float seconds, Call call) {
    co_await WaitRealtime(seconds);
    call();
}

DelayedCall ScheduleCall(World& world, LogicComponent* owner, Sequence call);
DelayedCall ScheduleOnRunningWorld(Sequence call);

}  // namespace detail

// ---- Scheduling ----------------------------------------------------------------------
// `call` runs after `seconds` of game time (scaled), in the frame's sequence step, on the same
// clock and rules as `Wait`: never in the frame it was scheduled in.

// Bound to `owner`: dropped when it is deactivated or destroyed; refused while it is inactive.
template <class Call>
requires std::invocable<Call&> DelayedCall Invoke(LogicComponent& owner, float seconds, Call call) {
    return detail::ScheduleCall(owner.GetWorld(), &owner, detail::CallAfter(seconds, std::move(call)));
}

// Bound to no one: a plain class cancels it when it goes (or holds an `rx::Timer` subscription,
// which cancels itself on destruction).
template <class Call>
requires std::invocable<Call&> DelayedCall Invoke(World& world, float seconds, Call call) {
    return detail::ScheduleCall(world, nullptr, detail::CallAfter(seconds, std::move(call)));
}

// Bound to no one, on the running world; without one it is refused with a warning.
template <class Call>
requires std::invocable<Call&> DelayedCall Invoke(float seconds, Call call) {
    return detail::ScheduleOnRunningWorld(detail::CallAfter(seconds, std::move(call)));
}

// Bound to no one, on the running world, after `seconds` of real (unscaled) time: for what follows
// the wall clock, such as a device that is still busy while the game is paused.
template <class Call>
requires std::invocable<Call&> DelayedCall InvokeRealtime(float seconds, Call call) {
    return detail::ScheduleOnRunningWorld(detail::CallAfterRealtime(seconds, std::move(call)));
}

}  // namespace engine
