/*
 * Schedules a coroutine as a cancellable call; the returned handle pairs its id with the
 * scheduler's shared liveness flag, which `Cancel` and `IsPending` check before they touch the
 * scheduler.
 */
#include "engine/sequence/DelayedCall.h"

#include "engine/core/Log.h"

namespace engine {

DelayedCall::DelayedCall(SequenceScheduler& scheduler, SequenceId id)
    : _schedulerAlive(scheduler.Liveness()), _scheduler(&scheduler), _id(id) {}

SequenceScheduler* DelayedCall::Scheduler() const {
    // A default handle has no flag, and a destroyed scheduler's flag reads false; both give null.
    return _schedulerAlive && *_schedulerAlive ? _scheduler : nullptr;
}

void DelayedCall::Cancel() {
    if (SequenceScheduler* scheduler = Scheduler()) {
        scheduler->Stop(_id);
    }
}

bool DelayedCall::IsPending() const {
    const SequenceScheduler* scheduler = Scheduler();
    return scheduler && scheduler->IsRunning(_id);
}

namespace detail {

DelayedCall ScheduleCall(World& world, LogicComponent* owner, Sequence call) {
    auto& scheduler = world.Service<SequenceScheduler>();
    const SequenceId id = scheduler.StartCall(owner, std::move(call));
    // A zero id, from an inactive owner or an empty sequence, becomes a handle that is never
    // pending.
    return id ? DelayedCall(scheduler, id) : DelayedCall();
}

DelayedCall ScheduleOnRunningWorld(Sequence call) {
    World* world = World::Current();
    if (!world) {
        LogWarning("Invoke without a running world: the call never runs");
        return {};
    }
    return ScheduleCall(*world, nullptr, std::move(call));
}

}  // namespace detail

}  // namespace engine
