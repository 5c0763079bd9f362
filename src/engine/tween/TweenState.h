#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <tweeny/easing.h>
#include <glm/vec3.hpp>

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
//
// A finished state may be cleared and made into another tween of its kind, keeping its storage. Each
// clearing starts a new generation, so handles to what it was no longer reach it.
class TweenState : public std::enable_shared_from_this<TweenState> {
public:
    using Apply = std::function<void(float eased)>;  // 0 at the start value, 1 at the end value
    using Action = std::function<void()>;
    enum class Channel { None, LocalScale, LocalPosition };  // a node value a tween drives itself

    static std::shared_ptr<TweenState> MakeTween(float seconds, Ease ease, Apply apply);
    static std::shared_ptr<TweenState> MakeSequence();

    // The value at `eased` between the ends; the ends themselves exactly as given, since
    // `(to - from) * 1 + from` need not be `to` in floats and a finished tween must sit on its end value.
    template <class T>
    static T Interpolate(const T& from, const T& to, float eased) {
        if (eased == 0.f) {
            return from;
        }
        if (eased == 1.f) {
            return to;
        }
        return tweeny::easing::linear.run(eased, from, to);
    }

    // ---- Settings ------------------------------------------------------------------
    void SetTiming(float seconds, Ease ease);
    void SetApply(Apply apply) { _apply = std::move(apply); }
    // Drives the node's value towards `to` from the value it has when the tween starts; the node is
    // the target.
    void Drive(Node& node, Channel channel, const glm::vec3& to);
    void SetTarget(Node& node);
    void SetDelay(float seconds);
    void SetUnscaled(bool unscaled) { _unscaled = unscaled; }
    void SetFlashes(int flashes);
    void SetOnStart(Action action) { _onStart = std::move(action); }
    void SetOnComplete(Action action) { _onComplete = std::move(action); }
    bool Append(const std::shared_ptr<TweenState>& step);  // false (and a warning) when it cannot join

    // ---- State ---------------------------------------------------------------------
    std::uint64_t Generation() const { return _generation; }
    bool IsSequence() const { return _sequence; }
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

    // ---- Reuse ---------------------------------------------------------------------
    // Makes this a blank tween of its kind in a new generation, keeping its storage. Its steps are
    // stopped, cut loose and moved onto the back of `released`. Only for a state nothing else steps.
    void Clear(std::vector<std::shared_ptr<TweenState>>& released);

private:
    TweenState() = default;

    bool TargetAlive() const;
    bool Begin();
    std::optional<double> AdvanceValue(double local);
    std::optional<double> AdvanceSteps(double seconds);
    void ApplyAt(float t);
    void ReadStartValue();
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
    Channel _channel = Channel::None;
    Ref<Node> _driven;  // apart from the target, which `SetTarget` may change
    glm::vec3 _from{0.f};
    glm::vec3 _to{0.f};
    std::uint64_t _generation = 0;
};

}  // namespace engine
