/*
 * Maps the controller's data (parameters, layers, states, transitions, tracks) to named content
 * fields, looks up states and parameters, and validates a controller while deriving the values
 * that are not in the content. Validate walks from parameters to layers to states to tracks and
 * transitions, and the first check that fails ends the whole walk. On the way it turns names into
 * indices and hashes and Euler angles into rotations, so it must run before FindState or any
 * reader of those derived values. The nested Scope objects record which field and index a check is
 * working on, so their lifetimes matter as much as their order.
 */
#include "engine/animation/AnimatorController.h"

#include <cmath>
#include <cstring>
#include <set>

#include "engine/content/FieldCodec.h"
#include "engine/content/ReadContext.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/MathUtils.h"

namespace engine {

// 32-bit FNV-1a: each byte is XORed in first, then the hash is multiplied, with unsigned
// wraparound. For "a", 0x811C9DC5 ^ 0x61 = 0x811C9DA4, and the multiplication gives 0xE40C292C,
// returned as -468965076. Results are often negative, so a sign test says nothing about whether a
// hash is valid.
std::int32_t AnimatorStateHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // Without the cast, a byte of 0x80 or more would sign-extend where char is signed and flip
        // the upper 24 bits too, so non-ASCII names would hash differently from platform to
        // platform.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    std::int32_t value = 0;
    // Copies the bit pattern unchanged into the signed type that the state lookups compare.
    std::memcpy(&value, &hash, sizeof value);
    return value;
}

// ---- Descriptions ---------------------------------------------------------------------

void Describe(EnumInfo<AnimatorParameterType>& e) {
    // These strings are the spellings used in content; changing one breaks existing controllers
    // that use it, while the enumerator itself can be renamed freely.
    e.Value("Float", AnimatorParameterType::Float)
        .Value("Int", AnimatorParameterType::Int)
        .Value("Bool", AnimatorParameterType::Bool)
        .Value("Trigger", AnimatorParameterType::Trigger);
}

void Describe(EnumInfo<AnimatorConditionMode>& e) {
    e.Value("If", AnimatorConditionMode::If)
        .Value("IfNot", AnimatorConditionMode::IfNot)
        .Value("Greater", AnimatorConditionMode::Greater)
        .Value("Less", AnimatorConditionMode::Less)
        .Value("Equals", AnimatorConditionMode::Equals)
        .Value("NotEqual", AnimatorConditionMode::NotEqual);
}

void Describe(EnumInfo<TransformProperty>& e) {
    e.Value("Position", TransformProperty::Position)
        .Value("Rotation", TransformProperty::Rotation)
        .Value("Scale", TransformProperty::Scale);
}

void AnimatorParameter::Describe(TypeInfo<AnimatorParameter>& t) {
    t.Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultInt", &AnimatorParameter::defaultInt)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
}

// parameterIndex is left out because CheckCondition derives it from the parameter's name.
void AnimatorCondition::Describe(TypeInfo<AnimatorCondition>& t) {
    t.Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
}

// The target is described by name only; CheckTransition resolves `to` into the index `target`.
void AnimatorTransition::Describe(TypeInfo<AnimatorTransition>& t) {
    t.Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration)
        .Field("offset", &AnimatorTransition::offset);
}

// Only the authored value is described. The key's rotation is computed from it in CheckTracks.
void TransformKey::Describe(TypeInfo<TransformKey>& t) {
    t.Field("time", &TransformKey::time).Field("value", &TransformKey::value);
}

void TransformTrack::Describe(TypeInfo<TransformTrack>& t) {
    t.Field("path", &TransformTrack::path)
        .Field("property", &TransformTrack::property)
        .Field("keys", &TransformTrack::keys);
}

void ColorKey::Describe(TypeInfo<ColorKey>& t) {
    t.Field("time", &ColorKey::time).Field("value", &ColorKey::value);
}

void ColorTrack::Describe(TypeInfo<ColorTrack>& t) {
    t.Field("path", &ColorTrack::path)
        .Field("property", &ColorTrack::property)
        .Field("material", &ColorTrack::material)
        .Field("keys", &ColorTrack::keys);
}

// nameHash and fullPathHash are not content fields: CheckState computes them, so they cannot
// disagree with the names.
void AnimatorState::Describe(TypeInfo<AnimatorState>& t) {
    t.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("length", &AnimatorState::length)
        .Field("loop", &AnimatorState::loop)
        .Field("speed", &AnimatorState::speed)
        .Field("tracks", &AnimatorState::tracks)
        .Field("colorTracks", &AnimatorState::colorTracks)
        .Field("transitions", &AnimatorState::transitions);
}

// defaultIndex is missing here on purpose, as CheckDefaultState works it out from defaultState.
void AnimatorLayer::Describe(TypeInfo<AnimatorLayer>& t) {
    t.Field("name", &AnimatorLayer::name)
        .Field("weight", &AnimatorLayer::weight)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("states", &AnimatorLayer::states)
        .Field("anyStateTransitions", &AnimatorLayer::anyStateTransitions);
}

void AnimatorController::Describe(TypeInfo<AnimatorController>& t) {
    t.Field("parameters", &AnimatorController::parameters).Field("layers", &AnimatorController::layers);
}

// ---- Lookup ---------------------------------------------------------------------------

int AnimatorController::FindParameter(std::string_view name) const {
    // Linear search by exact name, giving the index into `parameters` or -1. Validate refuses
    // duplicate names, so in a validated controller at most one entry matches.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Compares the hash of the short name only; fullPathHash is not consulted. A layer outside the
// range, negative included, gives -1 just as an unknown state does, so callers need no separate
// check.
int AnimatorController::FindState(int layer, std::int32_t stateHash) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) {
        return -1;
    }
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].nameHash == stateHash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- Validation -----------------------------------------------------------------------

namespace {

using Scope = ReadContext::Scope;

// Renderers grow their material list up to the index a track writes, so a mistyped index is refused.
constexpr int kMaxMaterial = 63;

// Goes through WriteFloat so that numbers in messages are spelled the way that writer puts them.
std::string Number(float value) {
    return WriteFloat(value).dump();
}

// `seen` holds the names accepted so far among one group of siblings, and the caller decides how
// wide that group is. State names get a fresh set per layer, so two layers may both have an
// "Idle", but one layer may not have it twice.
bool CheckName(const std::string& name, std::set<std::string, std::less<>>& seen, const char* what,
               ReadContext& context) {
    Scope scope(context, "name");
    if (name.empty()) {
        return context.Fail(std::string("expected a name for the ") + what + ", got \"\"");
    }
    if (!seen.insert(name).second) {
        return context.Fail(std::string("expected a unique ") + what + " name, got \"" + name +
                            "\" a second time");
    }
    return true;
}

// Which tests make sense for which type: on/off modes for Bool and Trigger, ordering for Float and
// Int, equality for Int alone. A Float with Equals is therefore refused, while the same condition
// on an Int passes.
bool AcceptsMode(AnimatorParameterType type, AnimatorConditionMode mode) {
    switch (mode) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::IfNot:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual:
            return type == AnimatorParameterType::Int;
    }
    // Reached only by a mode value outside the enumerators, which no type accepts.
    return false;
}

bool CheckNonNegative(float value, const char* field, ReadContext& context) {
    // Written as a negated >= because every comparison with NaN is false, so NaN fails here as
    // well; the second test catches positive infinity. Zero passes.
    if (!(value >= 0.f) || !std::isfinite(value)) {
        Scope scope(context, field);
        return context.Fail("expected a finite number >= 0, got " + Number(value));
    }
    return true;
}

// Resolves the parameter's name to its index, which stays right only while the controller's
// parameter list keeps its order. A mode that does not suit the type is also reported under
// "parameter".
bool CheckCondition(AnimatorCondition& condition, const AnimatorController& controller,
                    ReadContext& context) {
    Scope scope(context, "parameter");
    condition.parameterIndex = controller.FindParameter(condition.parameter);
    if (condition.parameterIndex < 0) {
        return context.Fail("expected a parameter of the controller, got \"" + condition.parameter + "\"");
    }
    const auto type = controller.parameters[static_cast<std::size_t>(condition.parameterIndex)].type;
    if (!AcceptsMode(type, condition.mode)) {
        return context.Fail("expected a parameter that the condition's mode can test, got \"" +
                            condition.parameter + "\" of another type");
    }
    return true;
}

bool CheckTransition(AnimatorTransition& transition, const AnimatorLayer& layer,
                     const AnimatorController& controller, ReadContext& context) {
    // `target` is written only on a match, so the test after the loop relies on it being negative
    // beforehand. CheckLayer has already made sure that names are unique, so at most one state
    // matches, and only states of the same layer can be reached.
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
        if (layer.states[i].name == transition.to) {
            transition.target = static_cast<int>(i);
        }
    }
    if (transition.target < 0) {
        Scope scope(context, "to");
        return context.Fail("expected a state of layer \"" + layer.name + "\", got \"" + transition.to +
                            "\"");
    }
    if (transition.conditions.empty() && !transition.hasExitTime) {
        return context.Fail(
            "expected a condition or an exit time, or the transition is taken on every update");
    }
    // All three are checked even when hasExitTime is false, so an unused exitTime must still be a
    // valid number.
    if (!CheckNonNegative(transition.exitTime, "exitTime", context) ||
        !CheckNonNegative(transition.duration, "duration", context) ||
        !CheckNonNegative(transition.offset, "offset", context)) {
        return false;
    }
    Scope scope(context, "conditions");
    for (std::size_t i = 0; i < transition.conditions.size(); ++i) {
        Scope each(context, i);
        if (!CheckCondition(transition.conditions[i], controller, context)) {
            return false;
        }
    }
    return true;
}

bool CheckTransitions(std::vector<AnimatorTransition>& transitions, const char* field,
                      const AnimatorLayer& layer, const AnimatorController& controller,
                      ReadContext& context) {
    Scope scope(context, field);
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        Scope each(context, i);
        if (!CheckTransition(transitions[i], layer, controller, context)) {
            return false;
        }
    }
    return true;
}

// Keys in time order, inside the clip; one key at least.
template <class Key>
bool CheckKeys(const std::vector<Key>& keys, float length, ReadContext& context) {
    Scope scope(context, "keys");
    if (keys.empty()) {
        return context.Fail("expected at least one key");
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Scope each(context, i);
        Scope time(context, "time");
        // NaN fails this form of the test too, which leaves only real numbers for the order check
        // below. Both ends are allowed; in a state of length 0 every key must sit at time 0.
        if (!(keys[i].time >= 0.f && keys[i].time <= length)) {
            return context.Fail("expected a time from 0 to the state's length " + Number(length) + ", got " +
                                Number(keys[i].time));
        }
        // Equal times are accepted: with length 2, keys at 0, 1, 1, 2 pass, while 0, 1.5, 1 fails
        // at index 2.
        if (i > 0 && keys[i].time < keys[i - 1].time) {
            return context.Fail("expected keys in time order, got " + Number(keys[i].time) + " after " +
                                Number(keys[i - 1].time));
        }
    }
    return true;
}

bool CheckTracks(AnimatorState& state, ReadContext& context) {
    // A state with neither clip nor tracks is valid; a clip name is demanded only once there are
    // tracks to own.
    if (state.clip.empty() && (!state.tracks.empty() || !state.colorTracks.empty())) {
        Scope scope(context, "clip");
        return context.Fail("expected the name of the clip the tracks belong to, got \"\"");
    }
    {
        // The enclosing block closes this scope before "colorTracks" opens, otherwise a colour
        // track's failure would be reported as lying inside "tracks".
        Scope scope(context, "tracks");
        for (std::size_t i = 0; i < state.tracks.size(); ++i) {
            Scope each(context, i);
            TransformTrack& track = state.tracks[i];
            if (!CheckKeys(track.keys, state.length, context)) {
                return false;
            }
            // Fills in rotation for the keys of every transform track, whatever its property,
            // reading the value as Euler angles in degrees. It means something only for Rotation
            // tracks.
            for (TransformKey& key : track.keys) {
                key.rotation = FromEulerDegrees(key.value);
            }
        }
    }
    Scope scope(context, "colorTracks");
    for (std::size_t i = 0; i < state.colorTracks.size(); ++i) {
        Scope each(context, i);
        if (state.colorTracks[i].property.empty()) {
            Scope property(context, "property");
            return context.Fail("expected a colour property name, got \"\"");
        }
        if (state.colorTracks[i].material < 0 || state.colorTracks[i].material > kMaxMaterial) {
            Scope material(context, "material");
            return context.Fail("expected a material index from 0 to " + std::to_string(kMaxMaterial) +
                                ", got " + std::to_string(state.colorTracks[i].material));
        }
        if (!CheckKeys(state.colorTracks[i].keys, state.length, context)) {
            return false;
        }
    }
    return true;
}

bool CheckState(AnimatorState& state, const AnimatorLayer& layer, const AnimatorController& controller,
                ReadContext& context) {
    // Comes before CheckTracks because the key times are compared against this length, which has
    // to be a finite number by then.
    if (!CheckNonNegative(state.length, "length", context)) {
        return false;
    }
    // Zero and negative speeds pass; only NaN and the infinities are refused.
    if (!std::isfinite(state.speed)) {
        Scope scope(context, "speed");
        return context.Fail("expected a finite speed");
    }
    state.nameHash = AnimatorStateHash(state.name);
    // State "Run" on layer "Base" gets the hash of "Base.Run", so equal state names on different
    // layers can still be told apart.
    state.fullPathHash = AnimatorStateHash(layer.name + "." + state.name);
    return CheckTracks(state, context) &&
           CheckTransitions(state.transitions, "transitions", layer, controller, context);
}

bool CheckDefaultState(AnimatorLayer& layer, ReadContext& context) {
    // No name means the layer's first state. Index 0 exists because Validate calls this after
    // CheckLayer, which refuses a layer without states.
    if (layer.defaultState.empty()) {
        layer.defaultIndex = 0;
        return true;
    }
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
        if (layer.states[i].name == layer.defaultState) {
            layer.defaultIndex = static_cast<int>(i);
            return true;
        }
    }
    Scope scope(context, "defaultState");
    return context.Fail("expected a state of the layer or \"\", got \"" + layer.defaultState + "\"");
}

bool CheckLayer(AnimatorLayer& layer, const AnimatorController& controller, ReadContext& context) {
    if (!(layer.weight >= 0.f && layer.weight <= 1.f)) {
        Scope scope(context, "weight");
        return context.Fail("expected a weight from 0 to 1, got " + Number(layer.weight));
    }
    Scope scope(context, "states");
    if (layer.states.empty()) {
        return context.Fail("expected at least one state");
    }
    // Names are checked in a pass of their own, before any state's transitions are resolved, since
    // a transition may point to a state further down the list.
    std::set<std::string, std::less<>> names;
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
        Scope each(context, i);
        if (!CheckName(layer.states[i].name, names, "state", context)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
        Scope each(context, i);
        if (!CheckState(layer.states[i], layer, controller, context)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool AnimatorController::Validate(ReadContext& context) {
    {
        // Parameters go first so that their names are known to be unique and non-empty when the
        // layers' conditions look them up. An empty parameter list is fine, unlike an empty layer
        // list.
        Scope scope(context, "parameters");
        std::set<std::string, std::less<>> names;
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            Scope each(context, i);
            if (!CheckName(parameters[i].name, names, "parameter", context)) {
                return false;
            }
        }
    }
    Scope scope(context, "layers");
    if (layers.empty()) {
        return context.Fail("expected at least one layer");
    }
    std::set<std::string, std::less<>> names;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        Scope each(context, i);
        AnimatorLayer& layer = layers[i];
        // The order matters: CheckLayer establishes that there are states with unique names, and
        // the default state and the any-state transitions are then resolved against them. On
        // failure, derived fields written up to that point stay as they are, so a controller that
        // failed is only partly filled in.
        if (!CheckName(layer.name, names, "layer", context) || !CheckLayer(layer, *this, context) ||
            !CheckDefaultState(layer, context) ||
            !CheckTransitions(layer.anyStateTransitions, "anyStateTransitions", layer, *this, context)) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
