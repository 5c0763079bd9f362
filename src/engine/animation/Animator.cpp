/*
 * Plays the states of an AnimatorController, one current state per layer, and poses the node from
 * them. Play and CrossFade only store a request in the layer; Advance applies it, moves the times,
 * tests the transitions and then composes all layers into one pose. ResetLayers copies the layers
 * and parameters out of the controller in its own order, so an index into the controller's lists
 * also fits `_layers` and `_parameters`. Calls that change them go through Ready first, because a
 * later set-up would overwrite what they had set.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/animation/AnimationSystem.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const std::int32_t hash = AnimatorStateHash(name);
    // Either the short name or the full path matches. A short hash of 0 stands for no state, so
    // such an info matches no name, not even one that hashes to 0.
    return shortNameHash != 0 && (hash == shortNameHash || hash == fullPathHash);
}

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Describe(TypeInfo<Animator>& t) {
    t.Field("_controller", &Animator::_controller)
        .Field("_speed", &Animator::_speed)
        .Field("_keepStateOnDisable", &Animator::_keepStateOnDisable);
}

// ---- Lifecycle ------------------------------------------------------------------------

void Animator::OnCreate() {
    Ready();
}

void Animator::OnActivate() {
    GetWorld().Service<AnimationSystem>().Add(*this);
}

void Animator::OnDeactivate() {
    GetWorld().Service<AnimationSystem>().Remove(*this);
    // Without the keep flag the next activation begins in the default states with default
    // parameters, and a request still waiting is dropped.
    if (!_keepStateOnDisable) {
        ResetLayers();
    }
}

void Animator::SetController(AssetRef<AnimatorController> controller) {
    _controller = std::move(controller);
    // Resets even when the same controller is set again, whereas Ready resets only when the
    // controller's data has changed.
    ResetLayers();
}

// Content gives an animator its controller before it is ever active; a request made that early sets it up.
void Animator::Ready() {
    // `_readyFor` remembers the data the layers were built from, so repeated calls cost one
    // comparison and keep the running state.
    if (_readyFor != Data()) {
        ResetLayers();
    }
}

void Animator::ResetLayers() {
    _readyFor = Data();
    _layers.clear();
    _parameters.clear();
    // The old binding belongs to the previous set-up; Advance binds again when it finds the pose
    // unbound.
    _pose.Unbind();
    const AnimatorController* data = Data();
    if (!data) {
        return;
    }
    for (const AnimatorLayer& layer : data->layers) {
        Layer state;
        state.current.state = layer.defaultIndex;
        state.weight = layer.weight;
        _layers.push_back(state);
    }
    for (const AnimatorParameter& parameter : data->parameters) {
        // A trigger starts unset even if its content carries a true default, so that it cannot
        // fire a transition before anyone has set it.
        _parameters.push_back({parameter.defaultFloat, parameter.defaultInt,
                               parameter.defaultBool && parameter.type == AnimatorParameterType::Bool});
    }
    // Sized here once, so that ComposePose can write by layer index without growing the list.
    _layerPoses.assign(_layers.size(), LayerPose{});
    for (int i = 0; i < LayerCount(); ++i) {
        // Makes the clip information readable before the first Advance.
        RefreshClipInfo(i);
    }
}

// ---- Requests ---------------------------------------------------------------------------

Animator::Layer* Animator::RequestLayer(int layer, std::int32_t stateHash, int& stateIndex,
                                        const char* call) {
    Ready();
    const AnimatorController* data = Data();
    // This also covers an animator without a controller: ResetLayers leaves it no layers, so
    // `data` is not null past this check.
    if (!LayerAt(layer)) {
        LogWarning(std::string("Animator on '") + GetNode().Name() + "': " + call + " on layer " +
                   std::to_string(layer) + ", which it does not have");
        return nullptr;
    }
    stateIndex = data->FindState(layer, stateHash);
    if (stateIndex < 0) {
        LogWarning(std::string("Animator on '") + GetNode().Name() + "': " + call + " of a state (hash " +
                   std::to_string(stateHash) + ") that layer " + std::to_string(layer) + " does not have");
        return nullptr;
    }
    return &_layers[static_cast<std::size_t>(layer)];
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    Play(AnimatorStateHash(state), layer, normalizedTime);
}

void Animator::Play(std::int32_t stateHash, int layer, float normalizedTime) {
    int state = -1;
    if (Layer* target = RequestLayer(layer, stateHash, state, "Play")) {
        // The request replaces any earlier one still waiting, so the last call before the next
        // Advance wins. Until then the state queries go on reporting the old state.
        target->request = {Request::Kind::Play, state, std::isfinite(normalizedTime) ? normalizedTime : 0.f,
                           0.f};
    }
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer,
                         float normalizedOffset) {
    CrossFade(AnimatorStateHash(state), normalizedDuration, layer, normalizedOffset);
}

void Animator::CrossFade(std::int32_t stateHash, float normalizedDuration, int layer,
                         float normalizedOffset) {
    int state = -1;
    if (Layer* target = RequestLayer(layer, stateHash, state, "CrossFade")) {
        const float duration = std::isfinite(normalizedDuration) ? std::max(0.f, normalizedDuration) : 0.f;
        const float offset = std::isfinite(normalizedOffset) ? normalizedOffset : 0.f;
        // The request's time field carries the offset at which the new state starts. A negative or
        // non-finite duration has become 0 by now, which StartFade turns into a cut.
        target->request = {Request::Kind::CrossFade, state, offset, duration};
    }
}

void Animator::SetSpeed(float speed) {
    // A NaN or infinite speed would spread into each state's time through the step and stay there.
    if (!std::isfinite(speed)) {
        LogWarning("Animator on '" + GetNode().Name() + "': refused a speed that is not a finite number");
        return;
    }
    _speed = speed;
}

// ---- State information ------------------------------------------------------------------

const Animator::Layer* Animator::LayerAt(int layer) const {
    return layer >= 0 && layer < LayerCount() ? &_layers[static_cast<std::size_t>(layer)] : nullptr;
}

const AnimatorState* Animator::StateOf(int layer, const Playback& playback) const {
    // A negative index means no state. In `next` it is also the mark that no fade is under way.
    if (playback.state < 0) {
        return nullptr;
    }
    return &Data()->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(playback.state)];
}

AnimatorStateInfo Animator::InfoOf(int layer, const Playback& playback) const {
    const AnimatorState* state = StateOf(layer, playback);
    if (!state) {
        return {};
    }
    // The time is passed on unwrapped: 2.25 on a looping state means a quarter of the way through
    // its third cycle.
    return {state->nameHash, state->fullPathHash, playback.time, state->length, state->speed, state->loop};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const Layer* found = LayerAt(layer);
    return found ? InfoOf(layer, found->current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    const Layer* found = LayerAt(layer);
    return found ? InfoOf(layer, found->next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    const Layer* found = LayerAt(layer);
    return found && found->next.state >= 0;
}

std::span<const AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    const Layer* found = LayerAt(layer);
    if (!found || !found->hasClip) {
        return {};
    }
    // The span points into the layer itself, so it must not be kept across a reset of the layers,
    // and its content changes with each refresh. During a fade it shows only the clip of the state
    // being left.
    return {&found->clip, 1};
}

void Animator::RefreshClipInfo(int layer) {
    Layer& target = _layers[static_cast<std::size_t>(layer)];
    const AnimatorState* state = StateOf(layer, target.current);
    target.hasClip = state && !state->clip.empty();
    if (target.hasClip) {
        const float fade = target.next.state >= 0 && target.fadeDuration > 0.f
                               ? std::clamp(target.fadeElapsed / target.fadeDuration, 0.f, 1.f)
                               : 0.f;
        // The weight falls as the fade goes on: 0.1 s into a fade of 0.4 s gives 1 - 0.25 = 0.75.
        // Outside a fade it is 1.
        target.clip = {state->clip, state->length, 1.f - fade};
    }
}

bool Animator::HasState(int layer, std::int32_t stateHash) const {
    return LayerAt(layer) && Data()->FindState(layer, stateHash) >= 0;
}

// ---- Layers -----------------------------------------------------------------------------

int Animator::GetLayerIndex(std::string_view name) const {
    for (int i = 0; i < LayerCount(); ++i) {
        if (Data()->layers[static_cast<std::size_t>(i)].name == name) {
            return i;
        }
    }
    return -1;
}

std::string_view Animator::GetLayerName(int layer) const {
    // The view points into the controller's data and is valid only as long as that is.
    return LayerAt(layer) ? std::string_view(Data()->layers[static_cast<std::size_t>(layer)].name) : "";
}

float Animator::GetLayerWeight(int layer) const {
    const Layer* found = LayerAt(layer);
    return found ? found->weight : 0.f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Set up first, or a later Ready would replace the new weight with the controller's own.
    Ready();
    if (!LayerAt(layer)) {
        LogWarning("Animator on '" + GetNode().Name() + "': SetLayerWeight on layer " +
                   std::to_string(layer) + ", which it does not have");
        return;
    }
    _layers[static_cast<std::size_t>(layer)].weight =
        std::isfinite(weight) ? std::clamp(weight, 0.f, 1.f) : 0.f;
}

// ---- Parameters -------------------------------------------------------------------------

namespace {

const char* ParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "Float";
        case AnimatorParameterType::Int:
            return "Int";
        case AnimatorParameterType::Bool:
            return "Bool";
        case AnimatorParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

}  // namespace

const Animator::Parameter* Animator::FindParameter(std::string_view name, AnimatorParameterType type) const {
    const AnimatorController* data = Data();
    // Before set-up the controller may already list parameters while `_parameters` is still empty;
    // an index found then would point past its end.
    const int index = data && !_parameters.empty() ? data->FindParameter(name) : -1;
    // A parameter of another type counts as missing, so SetFloat cannot write to an Int of the
    // same name.
    if (index < 0 || data->parameters[static_cast<std::size_t>(index)].type != type) {
        return nullptr;
    }
    return &_parameters[static_cast<std::size_t>(index)];
}

// The game sets some parameters every frame, so a missing one is reported once per animator.
Animator::Parameter* Animator::FindParameter(std::string_view name, AnimatorParameterType type,
                                             const char* call) {
    Ready();
    // as_const picks the const overload, which neither sets up nor warns. The cast back is sound
    // because this animator is not const here.
    if (const Parameter* found = std::as_const(*this).FindParameter(name, type)) {
        return const_cast<Parameter*>(found);
    }
    WarnOnce("Animator on '" + GetNode().Name() + "': " + call + "(\"" + std::string(name) + "\") names no " +
             ParameterTypeName(type) + " parameter of its controller");
    return nullptr;
}

void Animator::WarnOnce(const std::string& message) {
    // The whole message is the key, so the same name used through another call, or with another
    // type, still gets its own warning.
    if (std::find(_warned.begin(), _warned.end(), message) == _warned.end()) {
        _warned.push_back(message);
        LogWarning(message);
    }
}

bool Animator::HasParameter(std::string_view name) const {
    return Data() && Data()->FindParameter(name) >= 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Parameter* found = FindParameter(name, AnimatorParameterType::Float, "SetFloat")) {
        found->f = value;
    }
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Parameter* found = FindParameter(name, AnimatorParameterType::Int, "SetInteger")) {
        found->i = value;
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* found = FindParameter(name, AnimatorParameterType::Bool, "SetBool")) {
        found->b = value;
    }
}

void Animator::SetTrigger(std::string_view name) {
    if (Parameter* found = FindParameter(name, AnimatorParameterType::Trigger, "SetTrigger")) {
        // Stays set until a transition that tests it is taken, ResetTrigger clears it or the
        // layers are reset.
        found->b = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* found = FindParameter(name, AnimatorParameterType::Trigger, "ResetTrigger")) {
        found->b = false;
    }
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* found = FindParameter(name, AnimatorParameterType::Float);
    return found ? found->f : 0.f;
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* found = FindParameter(name, AnimatorParameterType::Int);
    return found ? found->i : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* found = FindParameter(name, AnimatorParameterType::Bool);
    if (!found) {
        // A name that is no Bool is tried as a trigger, so a trigger still waiting to be used
        // reads as true.
        found = FindParameter(name, AnimatorParameterType::Trigger);
    }
    return found && found->b;
}

bool Animator::GetAnimatedColor(std::string_view path, std::string_view property, Color& out,
                                int material) const {
    return _pose.GetColor(path, property, material, out);
}

// ---- Update -----------------------------------------------------------------------------

void Animator::Advance(float deltaSeconds) {
    const AnimatorController* data = Data();
    if (!data || _layers.empty()) {
        return;
    }
    // Bound on the first step after a reset, when the layers match the controller again.
    if (!_pose.IsBound()) {
        _pose.Bind(GetNode(), *data, GetNode().Name());
    }
    // At a speed of 0 requests are still applied and transitions still tested, but no time passes
    // and a fade stands still.
    const float step = deltaSeconds * _speed;
    for (int layer = 0; layer < LayerCount(); ++layer) {
        // The order matters. A requested state is entered before time moves, so it already plays
        // for this step; transitions need the times before and after the move; the clip
        // information comes last, to show the state and fade that result.
        ApplyRequest(layer);
        const float previousTime = AdvanceLayer(layer, step);
        // Layers share the parameters and run in order, so a trigger used up by one layer is no
        // longer seen by the layers after it in the same step.
        TakeTransition(layer, previousTime);
        RefreshClipInfo(layer);
    }
    ComposePose();
}

void Animator::ApplyRequest(int layer) {
    Layer& target = _layers[static_cast<std::size_t>(layer)];
    const Request request = target.request;
    // Cleared as it is taken, so a request is applied exactly once.
    target.request = {};
    switch (request.kind) {
        case Request::Kind::None:
            return;
        case Request::Kind::Play:
            target.current = {request.state, request.time};
            // Drops a fade under way, so the layer cuts straight to the requested state.
            target.next = {};
            return;
        case Request::Kind::CrossFade:
            StartFade(layer, request.state, request.duration, request.time);
            return;
    }
}

// A fade's length is counted in lengths of the state it leaves; with nothing to fade from it is a cut.
void Animator::StartFade(int layer, int state, float normalizedDuration, float offset) {
    Layer& target = _layers[static_cast<std::size_t>(layer)];
    const AnimatorState* from = StateOf(layer, target.current);
    // For example, 0.25 of a state 2 s long gives a fade of 0.5 s. The state's own speed plays no
    // part in this.
    const float seconds = from ? normalizedDuration * from->length : 0.f;
    if (seconds <= 0.f) {
        target.current = {state, offset};
        target.next = {};
        return;
    }
    // The current state stays in place and keeps playing until the fade ends. If another fade was
    // under way, its target is replaced and the count starts again from the state still being
    // left.
    target.next = {state, offset};
    target.fadeElapsed = 0.f;
    target.fadeDuration = seconds;
}

namespace {

// Normalised time after `seconds` of playback. A clip of no length is over as soon as it plays.
float Advanced(const AnimatorState& state, float time, float seconds) {
    if (state.length <= 0.f) {
        // Avoids dividing by zero: any movement puts the time at 1 or beyond, so an exit time of
        // up to 1 is reached, while a step of 0 leaves it as it was.
        return seconds != 0.f ? std::max(time, 1.f) : time;
    }
    // With a length of 2 s and a speed of 1, a step of 0.5 s adds 0.25. The result is not wrapped
    // at 1, because the exit-time test counts cycles by it.
    return time + seconds * state.speed / state.length;
}

}  // namespace

float Animator::AdvanceLayer(int layer, float deltaSeconds) {
    Layer& target = _layers[static_cast<std::size_t>(layer)];
    const float previous = target.current.time;
    if (const AnimatorState* current = StateOf(layer, target.current)) {
        target.current.time = Advanced(*current, target.current.time, deltaSeconds);
    }
    if (const AnimatorState* next = StateOf(layer, target.next)) {
        const float nextPrevious = target.next.time;
        target.next.time = Advanced(*next, target.next.time, deltaSeconds);
        // Counted without its sign, so that a fade also finishes while the animator plays
        // backwards.
        target.fadeElapsed += std::abs(deltaSeconds);
        if (target.fadeElapsed >= target.fadeDuration) {
            // The new state takes over with the time it gained during the fade and does not start
            // again.
            target.current = target.next;
            target.next = {};
            // The caller compares this with the time of the state that is now current, so it must
            // be that state's earlier time and not that of the state just left.
            return nextPrevious;
        }
    }
    return previous;
}

// Transitions are tested only outside a fade: a fade under way is never interrupted.
void Animator::TakeTransition(int layer, float previousTime) {
    Layer& target = _layers[static_cast<std::size_t>(layer)];
    const AnimatorState* current = StateOf(layer, target.current);
    if (!current || target.next.state >= 0) {
        return;
    }
    const AnimatorLayer& data = Data()->layers[static_cast<std::size_t>(layer)];
    const float time = target.current.time;
    // Transitions from any state come before the state's own, and within each list the first one
    // allowed wins. At most one is taken per layer and step.
    for (const AnimatorTransition& transition : data.anyStateTransitions) {
        // Without this check a condition that stays true would keep restarting the state it leads
        // to.
        if (transition.target != target.current.state &&
            TransitionAllowed(transition, *current, previousTime, time)) {
            UseTriggers(transition);
            StartFade(layer, transition.target, transition.duration, transition.offset);
            return;
        }
    }
    for (const AnimatorTransition& transition : current->transitions) {
        if (TransitionAllowed(transition, *current, previousTime, time)) {
            UseTriggers(transition);
            StartFade(layer, transition.target, transition.duration, transition.offset);
            return;
        }
    }
}

// A looping state passes an exit time below 1 once in every cycle; any other exit time is a moment
// that, once reached, stays reached.
bool Animator::TransitionAllowed(const AnimatorTransition& transition, const AnimatorState& from,
                                 float previousTime, float time) const {
    if (transition.hasExitTime) {
        const float exit = transition.exitTime;
        // With an exit time of 0.75, a step from 1.7 to 1.8 passes it, as floor(1.05) = 1 is above
        // floor(0.95) = 0; the next step from 1.8 to 1.9 does not. If the conditions fail in the
        // step that passes it, a looping state has to come round to it again.
        const bool reached = from.loop && exit < 1.f
                                 ? std::floor(time - exit) > std::floor(previousTime - exit)
                                 : time >= exit;
        if (!reached) {
            return false;
        }
    }
    // With no conditions this is true, so the exit time alone decides, or nothing at all when
    // there is none.
    return std::all_of(transition.conditions.begin(), transition.conditions.end(),
                       [this](const AnimatorCondition& condition) { return ConditionHolds(condition); });
}

bool Animator::ConditionHolds(const AnimatorCondition& condition) const {
    const auto index = static_cast<std::size_t>(condition.parameterIndex);
    const Parameter& value = _parameters[index];
    const bool isFloat = Data()->parameters[index].type == AnimatorParameterType::Float;
    const float number = isFloat ? value.f : static_cast<float>(value.i);
    // Whole-number comparisons use the nearest integer, so a threshold of 2.6 is compared as 3.
    // Greater and Less use the threshold unrounded.
    const auto threshold = static_cast<int>(std::lround(condition.threshold));
    switch (condition.mode) {
        case AnimatorConditionMode::If:
            return value.b;
        case AnimatorConditionMode::IfNot:
            return !value.b;
        case AnimatorConditionMode::Greater:
            return number > condition.threshold;
        case AnimatorConditionMode::Less:
            return number < condition.threshold;
        case AnimatorConditionMode::Equals:
            return value.i == threshold;
        case AnimatorConditionMode::NotEqual:
            return value.i != threshold;
    }
    return false;
}

void Animator::UseTriggers(const AnimatorTransition& transition) {
    for (const AnimatorCondition& condition : transition.conditions) {
        const auto index = static_cast<std::size_t>(condition.parameterIndex);
        // Only triggers are spent; a Bool keeps its value and can allow further transitions.
        if (Data()->parameters[index].type == AnimatorParameterType::Trigger) {
            _parameters[index].b = false;
        }
    }
}

void Animator::ComposePose() {
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        const Layer& layer = _layers[i];
        const bool fading = layer.next.state >= 0 && layer.fadeDuration > 0.f;
        // Both states' times go to the pose with the share of the new one: 0.1 s into a fade of
        // 0.4 s gives 0.25, the counterpart of the 0.75 in the clip information. Outside a fade
        // the share is 0.
        _layerPoses[i] = {layer.current.state,
                          layer.current.time,
                          layer.next.state,
                          layer.next.time,
                          fading ? std::clamp(layer.fadeElapsed / layer.fadeDuration, 0.f, 1.f) : 0.f,
                          layer.weight};
    }
    _pose.Apply(*Data(), _layerPoses);
}

}  // namespace engine
