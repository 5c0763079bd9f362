/*
 * Keeps the clock of a tween or sequence and turns elapsed time into values and callbacks.
 * `Advance` waits out the delay, lets `Begin` start the state once, then hands over to
 * `AdvanceValue` or `AdvanceSteps`; `Complete` makes the same journey in one jump. Both reach
 * `Finish` when the end is attained, whereas `Stop` ends without running any action. Callbacks may
 * kill the very state that is running them, so `_finished` must be tested again after a start
 * action, an apply or a step returns.
 */
#include "engine/tween/TweenState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Negative, NaN and infinite lengths of time are read as none.
double Seconds(float seconds) {
    return std::isfinite(seconds) && seconds > 0.f ? seconds : 0.0;
}

}  // namespace

std::shared_ptr<TweenState> TweenState::MakeTween(float seconds, Ease ease, Apply apply) {
    std::shared_ptr<TweenState> state(new TweenState());
    state->_duration = Seconds(seconds);
    state->_ease = ease;
    state->_apply = std::move(apply);
    return state;
}

std::shared_ptr<TweenState> TweenState::MakeSequence() {
    std::shared_ptr<TweenState> state(new TweenState());
    state->_sequence = true;
    return state;
}

// ---- Settings ------------------------------------------------------------------------

void TweenState::SetTiming(float seconds, Ease ease) {
    _duration = Seconds(seconds);
    _ease = ease;
}

// Leaves `_from` alone: it is read in `Begin`, when the tween really starts.
void TweenState::Drive(Node& node, Channel channel, const glm::vec3& to) {
    _channel = channel;
    _driven = Ref<Node>(node);
    _to = to;
    SetTarget(node);
}

void TweenState::SetTarget(Node& node) {
    // Kept apart from the reference, so that a target that has died is not mistaken for having
    // none.
    _hasTarget = true;
    _target = Ref<Node>(node);
}

void TweenState::SetDelay(float seconds) {
    if (_started) {
        LogWarning("Tween: the delay of a tween that has already started is not changed");
        return;
    }
    _delay = Seconds(seconds);
}

void TweenState::SetFlashes(int flashes) {
    if (flashes < 1) {
        LogWarning("Tween: " + std::to_string(flashes) +
                   " flashes asked for; a flash tween blinks at least once");
    }
    _flashes = std::max(1, flashes);
}

bool TweenState::Append(const std::shared_ptr<TweenState>& step) {
    const char* refusal = nullptr;
    if (!_sequence) {
        refusal = "only a sequence takes steps";
    } else if (!step || !step->IsActive() || _finished) {
        refusal = "a finished or killed tween cannot be appended, nor anything to a finished sequence";
    } else if (step->IsStep()) {
        refusal = "the tween is already a step of a sequence";
    } else if (step->_stepped) {
        // Its clock has already moved, so it could no longer start from zero as a step.
        refusal = "the tween has already run on its own; append a tween in the step it is made";
    } else if (IsSelfOrAncestor(*step)) {
        // If A is a step of B, appending B to A would close a loop, and walks up the parents such
        // as `Root` would never end.
        refusal = "a sequence cannot contain itself";
    }
    if (refusal) {
        LogWarning(std::string("Tween sequence: step not appended: ") + refusal);
        return false;
    }
    // Weak, because the sequence already owns the step; two owning pointers would keep both alive
    // forever.
    step->_parent = weak_from_this();
    _steps.push_back(step);
    return true;
}

// ---- State ---------------------------------------------------------------------------

bool TweenState::IsActive() const {
    if (_finished || !TargetAlive()) {
        return false;
    }
    // Walks up the parents, so a step counts as inactive as soon as a sequence around it does.
    const auto parent = _parent.lock();
    return !parent || parent->IsActive();
}

TweenState& TweenState::Root() {
    const auto parent = _parent.lock();
    return parent ? parent->Root() : *this;
}

bool TweenState::Targets(const Node& node, bool includeChildren) const {
    if (const Node* target = _target.Get()) {
        if (target == &node || (includeChildren && target->IsDescendantOf(node))) {
            return true;
        }
    }
    return std::any_of(_steps.begin(), _steps.end(),
                       [&](const auto& step) { return step->Targets(node, includeChildren); });
}

bool TweenState::TargetsExactly(const Object& object) const {
    // Compares identity through `Unchecked`, without the liveness test or the descendant search
    // that `Targets` offers.
    if (_hasTarget && _target.Unchecked() == &object) {
        return true;
    }
    return std::any_of(_steps.begin(), _steps.end(),
                       [&](const auto& step) { return step->TargetsExactly(object); });
}

bool TweenState::TargetAlive() const {
    return !_hasTarget || _target.IsAlive();
}

bool TweenState::IsSelfOrAncestor(const TweenState& state) const {
    if (&state == this) {
        return true;
    }
    const auto parent = _parent.lock();
    return parent && parent->IsSelfOrAncestor(state);
}

// ---- Running -------------------------------------------------------------------------

std::optional<double> TweenState::Advance(double seconds) {
    if (_finished) {
        return std::nullopt;
    }
    if (!TargetAlive()) {
        Stop();
        return std::nullopt;
    }
    // Only time past the delay counts. With a delay of 0.2 and a first advance of 0.3, `before` is
    // 0 and `after` 0.1, so a sequence's steps receive 0.1.
    const double before = std::max(0.0, _time - _delay);
    _time += seconds;
    const double after = _time - _delay;
    if (after + kClockSlack < 0.0 || !Begin()) {
        return std::nullopt;
    }
    const double local = std::max(0.0, after);
    // Steps keep clocks of their own and take the increment; a value is computed from the total
    // time since the delay.
    return _sequence ? AdvanceSteps(local - before) : AdvanceValue(local);
}

bool TweenState::Begin() {
    if (!_started) {
        _started = true;
        // Comes before the start action, so changes that action makes to the node do not alter the
        // start value.
        ReadStartValue();
        if (_onStart) {
            _onStart();
        }
    }
    return !_finished;
}

std::optional<double> TweenState::AdvanceValue(double local) {
    // A duration of zero is done at once, which also keeps the division below from being reached.
    const bool done = local + kClockSlack >= _duration;
    ApplyAt(done ? 1.f : static_cast<float>(local / _duration));
    // The apply action may have killed or completed this tween, and then `Finish` must not run a
    // second time.
    if (_finished || !done) {
        return std::nullopt;
    }
    Finish();
    // For example, 0.35 s into a tween of 0.3 s leaves 0.05 s for the next step.
    return std::max(0.0, local - _duration);
}

std::optional<double> TweenState::AdvanceSteps(double seconds) {
    // Indexing: a step's callbacks may append further steps while this walks.
    while (_current < _steps.size()) {
        // Refers to the state rather than the vector's slot, so it stays valid when an append
        // makes `_steps` grow.
        TweenState& step = *_steps[_current];
        const std::optional<double> left = step.Advance(seconds);
        if (_finished) {
            return std::nullopt;  // a step's callback killed or completed the sequence
        }
        if (!left) {
            if (step._finished) {
                Stop();  // the step lost its target: the sequence goes with it
            }
            return std::nullopt;
        }
        // Given 0.15 s and two steps of 0.1 s, the first returns 0.05 s and the second spends it
        // in this same pass.
        seconds = *left;
        ++_current;
    }
    // A sequence without steps arrives here directly and hands back all its time.
    Finish();
    return seconds;
}

void TweenState::Complete() {
    if (_finished) {
        return;
    }
    if (!TargetAlive()) {
        Stop();
        return;
    }
    // Any remaining delay is skipped, but the start value is still read and the start action still
    // runs.
    if (!Begin()) {
        return;
    }
    if (!_sequence) {
        ApplyAt(1.f);
    }
    for (; _sequence && _current < _steps.size() && !_finished; ++_current) {
        TweenState& step = *_steps[_current];
        step.Complete();
        // A step that ended without completing, for instance because its target is gone, stops the
        // sequence instead of letting later steps land.
        if (!step._completed) {
            Stop();
        }
    }
    if (!_finished) {
        Finish();
    }
}

// `_completed` is left as it was, so steps that had already completed still read as such.
void TweenState::Stop() {
    _finished = true;
    for (const auto& step : _steps) {
        step->Stop();
    }
}

void TweenState::ReadStartValue() {
    if (Node* node = _driven.Get()) {
        if (_channel == Channel::LocalScale) {
            _from = node->LocalScale();
        } else if (_channel == Channel::LocalPosition) {
            _from = node->LocalPosition();
        }
    }
}

void TweenState::ApplyAt(float t) {
    const float eased = EaseProgress(_ease, t, _flashes);
    // `SetTarget` may have named another node, so the driven one can be gone while the tween runs
    // on; no node value is written then.
    Node* node = _driven.Get();
    if (node && _channel == Channel::LocalScale) {
        node->SetLocalScale(Interpolate(_from, _to, eased));
    } else if (node && _channel == Channel::LocalPosition) {
        node->SetLocalPosition(Interpolate(_from, _to, eased));
    } else if (_apply) {
        _apply(eased);
    }
}

// ---- Reuse ---------------------------------------------------------------------------

void TweenState::Clear(std::vector<std::shared_ptr<TweenState>>& released) {
    for (std::shared_ptr<TweenState>& step : _steps) {
        step->Stop();
        // This state lives on for reuse, so the weak pointer would not expire by itself and the
        // step would still count as belonging to a sequence.
        step->_parent.reset();
        released.push_back(std::move(step));
    }
    _steps.clear();
    _current = 0;
    _parent.reset();
    _duration = 0.0;
    _delay = 0.0;
    _time = 0.0;
    _ease = Ease::Linear;
    _flashes = 1;
    _unscaled = false;
    _hasTarget = false;
    _target.Reset();
    _apply = nullptr;
    _onStart = nullptr;
    _onComplete = nullptr;
    _stepped = false;
    _started = false;
    _finished = false;
    _completed = false;
    _channel = Channel::None;
    _driven.Reset();
    // Cuts off handles to the old tween. `_from` and `_to` may keep old values, as
    // `ReadStartValue` and `Drive` set them before a driven tween uses them.
    ++_generation;
}

void TweenState::Finish() {
    _finished = true;
    // Set before the action runs: if that action completes the surrounding sequence, `Complete`
    // finds this step done and moves on to the next instead of stopping.
    _completed = true;
    if (_onComplete) {
        _onComplete();
    }
}

}  // namespace engine
