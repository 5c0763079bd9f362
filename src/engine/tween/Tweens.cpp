#include "engine/tween/Tweens.h"

#include <algorithm>
#include <exception>

#include <tweeny/easing.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenState.h"

namespace engine {

namespace {

// Tweens run with the sequences and timers; after them, so that a tween a sequence starts this frame
// moves this frame.
constexpr int kStepOrder = 100;

// The ends are returned as given: `(to - from) * 1 + from` need not be `to` in floats, and a finished
// tween must sit exactly on its end value.
template <class T>
T Interpolate(const T& from, const T& to, float eased) {
    if (eased == 0.f) {
        return from;
    }
    if (eased == 1.f) {
        return to;
    }
    return tweeny::easing::linear.run(eased, from, to);
}

using VectorGetter = const glm::vec3& (Node::*)() const;
using VectorSetter = void (Node::*)(const glm::vec3&);

std::shared_ptr<TweenState> NodeVectorTween(Node& node, VectorGetter get, VectorSetter set,
                                            const glm::vec3& to, float seconds, Ease ease) {
    auto from = std::make_shared<glm::vec3>(0.f);  // read when the tween starts
    Ref<Node> ref(node);
    auto state = TweenState::MakeTween(seconds, ease, [ref, from, to, set](float eased) {
        if (Node* alive = ref.Get()) {
            (alive->*set)(Interpolate(*from, to, eased));
        }
    });
    state->SetOnStart([ref, from, get] {
        if (Node* alive = ref.Get()) {
            *from = (alive->*get)();
        }
    });
    state->SetTarget(node);
    return state;
}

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
    auto state =
        TweenState::MakeTween(seconds, ease, [from, to, onUpdate = std::move(onUpdate)](float eased) {
            if (onUpdate) {
                onUpdate(Interpolate(from, to, eased));
            }
        });
    state->SetOnComplete(std::move(onComplete));
    return Start(std::move(state));
}

TweenHandle Tweens::ScaleTo(Node& node, const glm::vec3& scale, float seconds, Ease ease) {
    return Start(NodeVectorTween(node, &Node::LocalScale, &Node::SetLocalScale, scale, seconds, ease));
}

TweenHandle Tweens::MoveTo(Node& node, const glm::vec3& position, float seconds, Ease ease) {
    return Start(
        NodeVectorTween(node, &Node::LocalPosition, &Node::SetLocalPosition, position, seconds, ease));
}

TweenSequence Tweens::Sequence() {
    auto state = TweenState::MakeSequence();
    TweenSequence sequence(state);
    _pending.push_back(std::move(state));
    return sequence;
}

TweenHandle Tweens::Start(std::shared_ptr<TweenState> state) {
    TweenHandle handle(state);
    _pending.push_back(std::move(state));
    return handle;
}

// ---- Killing -------------------------------------------------------------------------

int Tweens::KillTweensOf(const Node& node, bool includeChildren, bool complete) {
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
    return static_cast<int>(aimed.size());
}

void Tweens::KillAll(bool complete) {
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
    MergePending();
    const TimeState& clock = _world.Clock();
    // Tweens started from here on wait in `_pending`, so `_running` keeps its size while this walks.
    for (std::size_t i = 0; i < _running.size(); ++i) {
        TweenState& state = *_running[i];
        Advance(state, state.IsUnscaled() ? clock.unscaledDeltaTime : clock.deltaTime);
    }
    std::erase_if(_running, IsOver);
}

void Tweens::MergePending() {
    for (auto& state : _pending) {
        if (!IsOver(state)) {
            state->MarkStepped();
            _running.push_back(std::move(state));
        }
    }
    _pending.clear();
}

void Tweens::Advance(TweenState& state, float seconds) {
    try {
        state.Advance(seconds);
    } catch (const std::exception& error) {
        LogError(std::string("A tween callback failed: ") + error.what() + "; the tween is killed");
        state.Stop();
    }
}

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
