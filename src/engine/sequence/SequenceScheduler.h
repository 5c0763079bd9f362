#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/sequence/Sequence.h"

namespace engine {

// The world's service that runs timed sequences and delayed calls, after Update in every frame, in
// the order they were started. A sequence belongs to the logic component that started it and ends
// when that component is deactivated or destroyed; a delayed call may belong to no one.
//
// Stopping is safe from anywhere, also from inside the sequence being stopped: a sequence that is
// running goes on to its next wait and ends there; one that is suspended ends at once and its frame
// is freed. Resuming a frame's sequences makes no allocation.
class SequenceScheduler : public FrameSystem {
public:
    explicit SequenceScheduler(World& world);
    ~SequenceScheduler() override;
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // ---- Starting ------------------------------------------------------------------
    SequenceId Start(LogicComponent& owner, Sequence sequence);  // null id when the owner is inactive
    SequenceId StartCall(LogicComponent* owner, Sequence call);  // a delayed call; owner may be null

    // ---- Stopping ------------------------------------------------------------------
    void Stop(SequenceId id);                                      // a sequence or call of anyone
    void StopOwnedBy(const LogicComponent& owner, SequenceId id);  // ignores ids of other owners
    void StopSequencesOf(const LogicComponent& owner);             // its sequences; its calls go on

    // ---- Reading -------------------------------------------------------------------
    bool IsRunning(SequenceId id) const;  // started and neither ended nor stopped
    std::size_t RunningCount() const;     // sequences and calls not ended yet
    std::shared_ptr<const bool> Liveness() const { return _liveness; }  // reads false once freed

    // ---- Frame system --------------------------------------------------------------
    void Step(FramePhase phase) override;
    void OnComponentStopped(LogicComponent& component) override;
    void OnObjectDestroyed(Object& object) override;

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Slot {
        SequenceId id;
        const LogicComponent* owner;  // null for a call bound to no one
        Sequence::Handle handle;      // null once ended: a hole until the next compaction
        WaitState wait;               // copied from the frame at each suspension: a frame's step
                                      // reads only this array, not the frames that stay asleep
        bool isCall;
        bool running;        // its code is on the stack now: it cannot be freed
        bool stopRequested;  // stopped while running: freed at its next wait
    };

    SequenceId Launch(const LogicComponent* owner, Sequence sequence, bool isCall);
    bool Refuse(const LogicComponent& owner, const char* what) const;
    void Run(std::size_t index);
    void Settle(std::size_t index);
    bool IsDue(std::size_t index);
    bool AskPredicate(std::size_t index);
    void StopAt(std::size_t index);
    void Finish(std::size_t index);
    void StopAllOf(const Object& owner, bool includeCalls);
    void Forget(const LogicComponent* owner, SequenceId id);
    void Report(const Slot& slot, const std::exception_ptr& error) const;
    std::size_t Find(SequenceId id) const;  // kNone when not alive

    World& _world;
    std::vector<Slot> _slots;  // in start order, which is id order
    std::unordered_map<const Object*, std::vector<SequenceId>> _byOwner;
    std::uint64_t _nextId = 1;
    bool _holes = false;
    std::shared_ptr<bool> _liveness = std::make_shared<bool>(true);
};

}  // namespace engine
