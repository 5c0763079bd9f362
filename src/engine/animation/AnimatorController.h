#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"

namespace engine {

class ReadContext;
template <class T>
class TypeInfo;
template <class E>
class EnumInfo;

// The hash an animator knows a state by: 32-bit FNV-1a of the name's bytes, as a signed integer.
// Names are used exactly as written, spaces and case included ("Wizard Idle" is not "wizard idle").
std::int32_t AnimatorStateHash(std::string_view name);

// ---- Parameters and conditions --------------------------------------------------------

enum class AnimatorParameterType : std::int32_t { Float, Int, Bool, Trigger };
void Describe(EnumInfo<AnimatorParameterType>& e);

// A named value game code sets and transitions test.
struct AnimatorParameter {
    std::string name;  ///< Unique in the controller. [Limit: not empty]
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.f;  ///< Start value of a Float parameter.
    int defaultInt = 0;        ///< Start value of an Int parameter.
    bool defaultBool = false;  ///< Start value of a Bool parameter (a trigger always starts unset).

    static void Describe(TypeInfo<AnimatorParameter>& t);
};

// If / IfNot: a Bool is true / false, a Trigger is set / unset. Greater / Less: a Float or Int against
// the threshold. Equals / NotEqual: an Int against the threshold.
enum class AnimatorConditionMode : std::int32_t { If, IfNot, Greater, Less, Equals, NotEqual };
void Describe(EnumInfo<AnimatorConditionMode>& e);

struct AnimatorCondition {
    std::string parameter;  ///< A parameter of the controller, of a type the mode accepts.
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.f;  ///< Compared with Float and Int parameters (an Int one as an integer).

    int parameterIndex = -1;  // resolved by Validate

    static void Describe(TypeInfo<AnimatorCondition>& t);
};

// A way out of a state (or out of any state of a layer): taken on the first update on which every
// condition holds and, with an exit time, the state's normalised time has reached it.
struct AnimatorTransition {
    std::string to;                             ///< The state entered, on the same layer.
    std::vector<AnimatorCondition> conditions;  ///< All must hold; triggers they test are used up.
    bool hasExitTime = false;
    float exitTime =
        1.f;  ///< Normalised time of the source state; each cycle of a looping one. [Limit: >= 0]
    float duration = 0.f;  ///< Cross-fade, in lengths of the source state; 0 switches at once. [Limit: >= 0]
    float offset = 0.f;    ///< Normalised time the target starts at. [Limit: >= 0]

    int target = -1;  // state index on the layer, resolved by Validate

    static void Describe(TypeInfo<AnimatorTransition>& t);
};

// ---- Tracks ---------------------------------------------------------------------------

enum class TransformProperty : std::int32_t { Position, Rotation, Scale };
void Describe(EnumInfo<TransformProperty>& e);

struct TransformKey {
    float time = 0.f;      ///< Seconds into the clip. [Limit: 0 .. the state's length, ascending]
    glm::vec3 value{0.f};  ///< Local position, Euler angles in degrees (z, x, then y) or scale.
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};  // from an Euler value, made by Validate

    static void Describe(TypeInfo<TransformKey>& t);
};

// One local property of the animator's node or of a node below it, keyed over the clip and
// interpolated linearly (rotations spherically) between keys; held at the first and last key.
struct TransformTrack {
    std::string path;  ///< "" for the animator's own node, else "Body/Arm" down from it.
    TransformProperty property = TransformProperty::Position;
    std::vector<TransformKey> keys;  ///< [Limit: at least one]

    static void Describe(TypeInfo<TransformTrack>& t);
};

struct ColorKey {
    float time = 0.f;  ///< Seconds into the clip. [Limit: 0 .. the state's length, ascending]
    Color value;

    static void Describe(TypeInfo<ColorKey>& t);
};

// A colour property of a material of the renderer on a node ("_Color" of the first material unless
// named), keyed like a transform track.
struct ColorTrack {
    std::string path;  ///< As for a transform track.
    std::string property = "_Color";
    int material = 0;            ///< Index of the renderer's material. [Limit: 0..63]
    std::vector<ColorKey> keys;  ///< [Limit: at least one]

    static void Describe(TypeInfo<ColorTrack>& t);
};

// ---- States, layers, controller -------------------------------------------------------

struct AnimatorState {
    std::string name;    ///< Short name, unique on its layer ("RUN", "Wizard Idle"). [Limit: not empty]
    std::string clip;    ///< The clip it plays; "" for a state that plays none (then no tracks).
    float length = 1.f;  ///< Seconds of one cycle at speed 1. [Limit: >= 0]
    bool loop = false;
    float speed = 1.f;  ///< Playback rate; negative plays backwards. [Limit: finite]
    std::vector<TransformTrack> tracks;
    std::vector<ColorTrack> colorTracks;
    std::vector<AnimatorTransition> transitions;

    std::int32_t nameHash = 0;      // AnimatorStateHash(name), by Validate
    std::int32_t fullPathHash = 0;  // AnimatorStateHash(layer name + "." + name), by Validate

    static void Describe(TypeInfo<AnimatorState>& t);
};

struct AnimatorLayer {
    std::string name;          ///< Unique in the controller ("Base Layer", "Mask"). [Limit: not empty]
    float weight = 1.f;        ///< Start weight of the layer's pose over the layers below. [Limit: 0..1]
    std::string defaultState;  ///< Entered at the start; "" for the first state.
    std::vector<AnimatorState> states;                    ///< [Limit: at least one]
    std::vector<AnimatorTransition> anyStateTransitions;  ///< Tested before the current state's own.

    int defaultIndex = 0;  // resolved by Validate

    static void Describe(TypeInfo<AnimatorLayer>& t);
};

// An animator controller: a data asset of type "AnimatorController" (see the notes at the end).
struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;  ///< [Limit: at least one]

    // Checks names, references and keys, and resolves them into the indices and hashes above.
    bool Validate(ReadContext& context);

    int FindParameter(std::string_view name) const;          // index, or -1
    int FindState(int layer, std::int32_t stateHash) const;  // index on the layer, or -1

    static void Describe(TypeInfo<AnimatorController>& t);
};

// Notes
//
// A controller file:
//
//   {"kind": "asset", "type": "AnimatorController", "fields": {
//     "parameters": [{"name": "Value", "type": "Int"}, {"name": "Hit", "type": "Trigger"}],
//     "layers": [{"name": "Base Layer", "defaultState": "IDLE", "states": [
//       {"name": "IDLE", "clip": "Idle", "length": 1, "loop": true,
//        "tracks": [{"path": "Body", "property": "Scale",
//                    "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [1, 1.1, 1]},
//                             {"time": 1, "value": [1, 1, 1]}]}],
//        "transitions": [{"to": "RUN", "duration": 0.1,
//                         "conditions": [{"parameter": "Value", "mode": "Equals", "threshold": 1}]}]},
//       {"name": "RUN", "clip": "Run", "length": 0.6, "loop": true}]}]}}
//
// A transition needs a condition or an exit time: one with neither would be taken on every update.
// Layers are blended in order: each layer's pose replaces what the layers below made, by its weight,
// for the properties its playing states animate; what no playing state animates is left to game code.

}  // namespace engine
