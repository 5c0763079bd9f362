#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Node;

// The timeline of one tween or tween sequence, owned by the `Tweens` service that steps it (and by the
// sequence it was appended to), read and killed through `TweenHandle`s. Game code uses the handles.
//
// A tween waits out its delay, then runs its start action once (node tweens read their start value
// there), then feeds its eased progress to its apply action every step until its duration is reached,
// then runs its completion action. A sequence runs its steps one after another in the same way,
// passing the time a step had left over to the next one. Once finished, a state never calls anything
// again; a state with a target never calls anything once that node is gone.
class TweenState : public std::enable_shared_from_this<TweenState> {
public:
    using Apply = std::function<void(float eased)>;  // 0 at the start value, 1 at the end value
    using Action = std::function<void()>;

    static std::shared_ptr<TweenState> MakeTween(float seconds, Ease ease, Apply apply);
    static std::shared_ptr<TweenState> MakeSequence();

    // ---- Settings ------------------------------------------------------------------
    void SetTarget(Node& node);
    void SetDelay(float seconds);
    void SetUnscaled(bool unscaled) { _unscaled = unscaled; }
    void SetFlashes(int flashes);
    void SetOnStart(Action action) { _onStart = std::move(action); }
    void SetOnComplete(Action action) { _onComplete = std::move(action); }
    bool Append(const std::shared_ptr<TweenState>& step);  // false (and a warning) when it cannot join

    // ---- State ---------------------------------------------------------------------
    bool IsActive() const;  // neither finished nor orphaned by its target or its sequence
    bool IsUnscaled() const { return _unscaled; }
    bool IsStep() const { return !_parent.expired(); }  // appended to a sequence, which steps it
    TweenState& Root();
    bool Targets(const Node& node, bool includeChildren) const;  // this or any of its steps
    bool TargetsExactly(const Object& object) const;
    void MarkStepped() { _stepped = true; }

    // ---- Running -------------------------------------------------------------------
    // Moves the timeline on; once it ends, returns the seconds that were left over.
    std::optional<double> Advance(double seconds);
    void Complete();  // jumps to the end: every remaining step lands and completes, in order
    void Stop();      // ends here without completing, steps included

private:
    TweenState() = default;

    bool TargetAlive() const;
    bool Begin();
    std::optional<double> AdvanceValue(double local);
    std::optional<double> AdvanceSteps(double seconds);
    void ApplyAt(float t);
    void Finish();
    bool IsSelfOrAncestor(const TweenState& state) const;

    bool _sequence = false;
    double _duration = 0.0;
    double _delay = 0.0;
    double _time = 0.0;  // since it was first stepped, delay included
    Ease _ease = Ease::Linear;
    int _flashes = 1;
    bool _unscaled = false;
    bool _hasTarget = false;
    Ref<Node> _target;
    Apply _apply;
    Action _onStart;
    Action _onComplete;
    bool _stepped = false;
    bool _started = false;
    bool _finished = false;
    bool _completed = false;
    std::vector<std::shared_ptr<TweenState>> _steps;
    std::size_t _current = 0;
    std::weak_ptr<TweenState> _parent;
};

}  // namespace engine
