/*
 * Runs tweens and sequences from start to reuse. A new state comes from a spare list or is built,
 * and waits in `_pending` until the next `Step` moves it to `_running`, advances it and takes it
 * out once it is over. Killing only completes or stops states and leaves both lists as they are;
 * `MergePending` and `RetireOver` later pass what is over to `Recycle`. That split lets callbacks
 * start and kill tweens while `Step` walks `_running`.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenState.h"

namespace engine {

namespace {

// Tweens run with the sequences and timers; after them, so that a tween a sequence starts this frame
// moves this frame.
constexpr int kStepOrder = 100;

// A step counts as over here because its sequence drives it. A tween that was queued in `_pending`
// and then became a step is thereby dropped by `MergePending` instead of being advanced twice.
bool IsOver(const std::shared_ptr<TweenState>& state) {
    return !state->IsActive() || state->IsStep();
}

}  // namespace

Tweens::Tweens(World& world) : _world(world) {
    _world.AddSystem(*this, FramePhase::AfterUpdate, kStepOrder);
}

Tweens::~Tweens() {
    _world.RemoveSystem(*this);
}

// ---- Starting ------------------------------------------------------------------------

TweenHandle Tweens::Float(float from, float to, float seconds, Ease ease, FloatUpdate onUpdate,
                          Action onComplete) {
    auto state = Reuse(_spareTweens);
    state->SetTiming(seconds, ease);
    // The closure owns copies of the end points and the callback, since it outlives this call.
    state->SetApply([from, to, onUpdate = std::move(onUpdate)](float eased) {
        if (onUpdate) {
            onUpdate(TweenState::Interpolate(from, to, eased));
        }
    });
    state->SetOnComplete(std::move(onComplete));
    return Start(std::move(state));
}

TweenHandle Tweens::ScaleTo(Node& node, const glm::vec3& scale, float seconds, Ease ease) {
    return Start(NodeTween(node, TweenState::Channel::LocalScale, scale, seconds, ease));
}

TweenHandle Tweens::MoveTo(Node& node, const glm::vec3& position, float seconds, Ease ease) {
    return Start(NodeTween(node, TweenState::Channel::LocalPosition, position, seconds, ease));
}

TweenSequence Tweens::Sequence() {
    auto state = Reuse(_spareSequences);
    TweenSequence sequence(state);
    // Queued while still empty: the returned `TweenSequence` shares the state, so the caller can
    // fill it before the next `Step` merges it.
    _pending.push_back(std::move(state));
    return sequence;
}

std::shared_ptr<TweenState> Tweens::NodeTween(Node& node, TweenState::Channel channel, const glm::vec3& to,
                                              float seconds, Ease ease) {
    auto state = Reuse(_spareTweens);
    state->SetTiming(seconds, ease);
    state->Drive(node, channel, to);
    return state;
}

TweenHandle Tweens::Start(std::shared_ptr<TweenState> state) {
    // The handle is made first, as `state` is null after the move.
    TweenHandle handle(state);
    _pending.push_back(std::move(state));
    return handle;
}

// ---- Killing -------------------------------------------------------------------------

int Tweens::KillTweensOf(const Node& node, bool includeChildren, bool complete) {
    if (!complete) {
        return StopTweensOf(node, includeChildren);
    }
    // Collected first: completing runs callbacks, which may start or kill tweens.
    std::vector<std::shared_ptr<TweenState>> aimed;
    for (const auto* list : {&_running, &_pending}) {
        for (const auto& state : *list) {
            if (!IsOver(state) && state->Targets(node, includeChildren)) {
                aimed.push_back(state);
            }
        }
    }
    for (const auto& state : aimed) {
        complete ? state->Complete() : state->Stop();
    }
    // Counts the tweens that were live when collected, even if the callback of an earlier one
    // ended a later one.
    return static_cast<int>(aimed.size());
}

// Stopping runs no callback, so the lists hold still while they are walked.
int Tweens::StopTweensOf(const Node& node, bool includeChildren) {
    int stopped = 0;
    for (const auto* list : {&_running, &_pending}) {
        for (const auto& state : *list) {
            if (!IsOver(state) && state->Targets(node, includeChildren)) {
                state->Stop();
                ++stopped;
            }
        }
    }
    return stopped;
}

void Tweens::KillAll(bool complete) {
    // A snapshot that shares ownership, so callbacks may add to `_pending` meanwhile. Tweens they
    // start are not in it and live on.
    std::vector<std::shared_ptr<TweenState>> all;
    for (const auto* list : {&_running, &_pending}) {
        std::copy_if(list->begin(), list->end(), std::back_inserter(all),
                     [](const auto& s) { return !IsOver(s); });
    }
    for (const auto& state : all) {
        complete ? state->Complete() : state->Stop();
    }
}

// ---- Reading -------------------------------------------------------------------------

std::size_t Tweens::ActiveCount() const {
    auto live = [](const auto& state) { return !IsOver(state); };
    return static_cast<std::size_t>(std::count_if(_running.begin(), _running.end(), live) +
                                    std::count_if(_pending.begin(), _pending.end(), live));
}

// ---- Frame ---------------------------------------------------------------------------

void Tweens::Step(FramePhase /*phase*/) {
    // Must come before the walk, so that tweens made since the last step move in this one.
    MergePending();
    const TimeState& clock = _world.Clock();
    // Tweens started from here on wait in `_pending`, so `_running` keeps its size while this walks.
    for (std::size_t i = 0; i < _running.size(); ++i) {
        // The reference holds through callbacks: kills leave the entry in place, and only
        // `RetireOver`, after the walk, removes it.
        TweenState& state = *_running[i];
        Advance(state, state.IsUnscaled() ? clock.unscaledDeltaTime : clock.deltaTime);
    }
    RetireOver();
}

void Tweens::MergePending() {
    for (auto& state : _pending) {
        if (!IsOver(state)) {
            state->MarkStepped();
            _running.push_back(std::move(state));
        } else {
            // Reached by tweens killed before their first step and by tweens that have become
            // steps of a sequence.
            Recycle(std::move(state));
        }
    }
    _pending.clear();
}

void Tweens::RetireOver() {
    // Swaps live states to the front in their order, leaving the finished ones at the back. With A
    // and C over, A B C D becomes B D C A and `kept` is 2, so the loop below pops A and C.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _running.size(); ++i) {
        if (!IsOver(_running[i])) {
            std::swap(_running[kept++], _running[i]);
        }
    }
    while (_running.size() > kept) {
        std::shared_ptr<TweenState> over = std::move(_running.back());
        _running.pop_back();
        Recycle(std::move(over));
    }
}

// ---- Reuse ---------------------------------------------------------------------------

// A state is kept for reuse only once this service holds the last reference to it; one that a
// sequence or a locked handle still holds is let go, and freed with its last holder.
void Tweens::Recycle(std::shared_ptr<TweenState> state) {
    // `_released` is a work list: clearing a sequence adds the steps it let go, and the same loop
    // handles them without recursion. A count of 1 means `next` is the sole owner.
    _released.push_back(std::move(state));
    while (!_released.empty()) {
        std::shared_ptr<TweenState> next = std::move(_released.back());
        _released.pop_back();
        if (next.use_count() == 1) {
            next->Clear(_released);
            (next->IsSequence() ? _spareSequences : _spareTweens).push_back(std::move(next));
        }
    }
}

std::shared_ptr<TweenState> Tweens::Reuse(std::vector<std::shared_ptr<TweenState>>& spare) {
    if (spare.empty()) {
        // The address of the list tells which kind to build. The timing given to a new tween is a
        // placeholder that `Float` and `NodeTween` overwrite.
        return &spare == &_spareSequences ? TweenState::MakeSequence()
                                          : TweenState::MakeTween(0.f, Ease::Linear, nullptr);
    }
    std::shared_ptr<TweenState> state = std::move(spare.back());
    spare.pop_back();
    return state;
}

// Catching here, per state, keeps one failing callback from ending the walk in `Step` for the
// others.
void Tweens::Advance(TweenState& state, float seconds) {
    try {
        state.Advance(seconds);
    } catch (const std::exception& error) {
        LogError(std::string("A tween callback failed: ") + error.what() + "; the tween is killed");
        state.Stop();
    }
}

// Searches both lists, so a tween still waiting for its first step is stopped too. `Stop` runs no
// callback, so the lists do not change during the walk.
void Tweens::OnObjectDestroyed(Object& object) {
    for (const auto* list : {&_running, &_pending}) {
        for (const auto& state : *list) {
            if (state->TargetsExactly(object)) {
                state->Stop();
            }
        }
    }
}

}  // namespace engine
