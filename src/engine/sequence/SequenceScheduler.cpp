#include "engine/sequence/SequenceScheduler.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

namespace {

std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace

SequenceScheduler::SequenceScheduler(World& world) : _world(world) {
    _world.AddSystem(*this, FramePhase::AfterUpdate);
}

SequenceScheduler::~SequenceScheduler() {
    // Frames still alive here belong to no component (those ended with the scenes). Freeing one may
    // run code that asks this scheduler for something, so it is emptied and marked dead first.
    *_liveness = false;
    _world.RemoveSystem(*this);
    std::vector<Slot> slots;
    slots.swap(_slots);
    _byOwner.clear();
    for (const Slot& slot : slots) {
        if (slot.handle) {
            slot.handle.destroy();
        }
    }
}

// ---- Starting ----------------------------------------------------------------------------

SequenceId SequenceScheduler::Start(LogicComponent& owner, Sequence sequence) {
    if (Refuse(owner, "StartSequence")) {
        return {};
    }
    return Launch(&owner, std::move(sequence), false);
}

SequenceId SequenceScheduler::StartCall(LogicComponent* owner, Sequence call) {
    if (owner && Refuse(*owner, "Invoke")) {
        return {};
    }
    return Launch(owner, std::move(call), true);
}

bool SequenceScheduler::Refuse(const LogicComponent& owner, const char* what) const {
    if (owner.IsActiveAndEnabled()) {
        return false;
    }
    LogWarning(std::string(what) + " on inactive " + owner.TypeName() + " on '" + owner.GetNode().Name() +
               "': it does not run");
    return true;
}

SequenceId SequenceScheduler::Launch(const LogicComponent* owner, Sequence sequence, bool isCall) {
    const Sequence::Handle handle = sequence.Release();
    if (!handle) {
        return {};
    }
    const SequenceId id{_nextId++};
    _slots.push_back({id, owner, handle, {}, isCall, false, false});
    if (owner) {
        _byOwner[owner].push_back(id);
    }
    Run(_slots.size() - 1);
    return id;
}

// ---- Running -----------------------------------------------------------------------------

void SequenceScheduler::Step(FramePhase /*phase*/) {
    // Sequences started during this step ran up to their first wait already and wait for a later frame.
    const std::size_t count = _slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (_slots[i].handle && IsDue(i)) {
            Run(i);
        }
    }
    if (_holes) {
        std::erase_if(_slots, [](const Slot& slot) { return !slot.handle; });
        _holes = false;
    }
}

void SequenceScheduler::Run(std::size_t index) {
    // Indices stay valid while code runs (holes wait for the step's end), references do not: a
    // sequence may start others and grow the list.
    Slot& slot = _slots[index];
    slot.running = true;
    Sequence::promise_type& root = slot.handle.promise();
    root.leaf.resume();
    Settle(index);
}

void SequenceScheduler::Settle(std::size_t index) {
    Slot& slot = _slots[index];
    slot.running = false;
    if (slot.handle.done()) {
        if (const std::exception_ptr error = slot.handle.promise().exception) {
            Report(slot, error);
        }
        Finish(index);
    } else if (slot.stopRequested) {
        Finish(index);
    } else {
        slot.wait = slot.handle.promise().wait;
    }
}

bool SequenceScheduler::IsDue(std::size_t index) {
    const WaitState& wait = _slots[index].wait;
    const TimeState& clock = _world.Clock();
    if (clock.frameCount <= wait.frame) {
        return false;
    }
    switch (wait.kind) {
        case WaitState::Kind::GameTime:
            return clock.time + kClockSlack >= wait.due;
        case WaitState::Kind::RealTime:
            return clock.realTime + kClockSlack >= wait.due;
        case WaitState::Kind::Until:
            return AskPredicate(index);
        default:
            return true;
    }
}

bool SequenceScheduler::AskPredicate(std::size_t index) {
    // The predicate lives in the frame, so a stop from inside it must wait until it returns.
    _slots[index].running = true;
    const WaitState wait = _slots[index].wait;
    std::exception_ptr error;
    bool due = false;
    try {
        due = wait.predicate(wait.context);
    } catch (...) {
        error = std::current_exception();
    }
    Slot& slot = _slots[index];
    slot.running = false;
    if (error) {
        Report(slot, error);
    }
    if (error || slot.stopRequested) {
        Finish(index);
        return false;
    }
    return due;
}

void SequenceScheduler::Report(const Slot& slot, const std::exception_ptr& error) const {
    if (!slot.owner) {
        LogError("Delayed call failed: " + Describe(error));
        return;
    }
    LogError(slot.owner->TypeName() + (slot.isCall ? " delayed call" : " sequence") + " on '" +
             slot.owner->GetNode().Name() + "' failed: " + Describe(error));
}

// ---- Stopping ----------------------------------------------------------------------------

void SequenceScheduler::Stop(SequenceId id) {
    if (const std::size_t index = Find(id); index != kNone) {
        StopAt(index);
    }
}

void SequenceScheduler::StopOwnedBy(const LogicComponent& owner, SequenceId id) {
    if (const std::size_t index = Find(id); index != kNone && _slots[index].owner == &owner) {
        StopAt(index);
    }
}

void SequenceScheduler::StopSequencesOf(const LogicComponent& owner) {
    StopAllOf(owner, false);
}

void SequenceScheduler::OnComponentStopped(LogicComponent& component) {
    StopAllOf(component, true);
}

void SequenceScheduler::OnObjectDestroyed(Object& object) {
    // A component destroyed before it was ever activated (under an activation hold) is not "stopped".
    StopAllOf(object, true);
    _byOwner.erase(&object);
}

void SequenceScheduler::StopAllOf(const Object& owner, bool includeCalls) {
    // Stopping edits the owner's list (and may start sequences, even for this owner, or add owners):
    // the walk goes by id, which the list keeps in order, up to the last one there when it began.
    auto found = _byOwner.find(&owner);
    if (found == _byOwner.end() || found->second.empty()) {
        return;
    }
    const SequenceId last = found->second.back();
    SequenceId done{};
    while (found != _byOwner.end()) {
        const std::vector<SequenceId>& ids = found->second;
        const auto next = std::upper_bound(ids.begin(), ids.end(), done);
        if (next == ids.end() || last < *next) {
            return;
        }
        done = *next;
        const std::size_t index = Find(done);
        if (index != kNone && (includeCalls || !_slots[index].isCall)) {
            StopAt(index);
        }
        found = _byOwner.find(&owner);
    }
}

void SequenceScheduler::StopAt(std::size_t index) {
    Slot& slot = _slots[index];
    if (slot.running) {
        slot.stopRequested = true;
    } else {
        Finish(index);
    }
}

void SequenceScheduler::Finish(std::size_t index) {
    // The slot is emptied before the frame is freed: the destructors of its locals may start or stop
    // sequences, which must find it ended.
    Slot& slot = _slots[index];
    const Sequence::Handle handle = std::exchange(slot.handle, {});
    const LogicComponent* owner = slot.owner;
    const SequenceId id = slot.id;
    _holes = true;
    if (owner) {
        Forget(owner, id);
    }
    handle.destroy();
}

void SequenceScheduler::Forget(const LogicComponent* owner, SequenceId id) {
    const auto found = _byOwner.find(owner);
    if (found != _byOwner.end()) {
        std::erase(found->second, id);
    }
}

// ---- Reading -----------------------------------------------------------------------------

std::size_t SequenceScheduler::Find(SequenceId id) const {
    const auto at = std::lower_bound(_slots.begin(), _slots.end(), id,
                                     [](const Slot& slot, SequenceId wanted) { return slot.id < wanted; });
    if (at == _slots.end() || at->id != id || !at->handle) {
        return kNone;
    }
    return static_cast<std::size_t>(at - _slots.begin());
}

bool SequenceScheduler::IsRunning(SequenceId id) const {
    const std::size_t index = Find(id);
    return index != kNone && !_slots[index].stopRequested;
}

std::size_t SequenceScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(
        _slots.begin(), _slots.end(), [](const Slot& slot) { return slot.handle && !slot.stopRequested; }));
}

// ---- LogicComponent's sequence calls -------------------------------------------------------

SequenceId LogicComponent::StartSequence(Sequence sequence) {
    return GetWorld().Service<SequenceScheduler>().Start(*this, std::move(sequence));
}

void LogicComponent::StopSequence(SequenceId id) {
    GetWorld().Service<SequenceScheduler>().StopOwnedBy(*this, id);
}

void LogicComponent::StopAllSequences() {
    GetWorld().Service<SequenceScheduler>().StopSequencesOf(*this);
}

}  // namespace engine
