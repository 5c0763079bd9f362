#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorPose.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class AnimationSystem;

// Where a layer's state stands after the latest animation update.
struct AnimatorStateInfo {
    std::int32_t shortNameHash = 0;  ///< AnimatorStateHash of the state's name; 0 for no state.
    std::int32_t fullPathHash = 0;   ///< AnimatorStateHash of "<layer name>.<state name>".
    float normalizedTime = 0.f;      ///< Cycles played; keeps growing past 1, looping or not.
    float length = 0.f;              ///< Seconds of one cycle at speed 1.
    float speed = 0.f;               ///< The state's own playback rate.
    bool loop = false;

    bool IsName(std::string_view name) const;  // its short name or its "<layer>.<state>" name
};

// A clip a layer's state plays. Valid until the next animation update or controller change.
struct AnimatorClipInfo {
    std::string_view clip;  ///< The clip's name.
    float length = 0.f;     ///< Seconds.
    float weight = 0.f;     ///< Its share of the layer's pose; less than 1 during a cross-fade.
};

// Plays an animator controller on its node: per layer a current state (and a next one during a
// cross-fade), parameters that drive the controller's transitions, and the pose the playing states'
// tracks give the node and the nodes below it. The world's AnimationSystem updates every active
// animator once per frame in the Animation phase, after Update and the timed sequences.
//
// Requests (`Play`, `CrossFade`) are taken at the next update, so the state info shows them one update
// later. When the animator stops (deactivated or disabled) it goes back to its default states and
// parameters, unless `_keepStateOnDisable` is set. An animator loaded from content shows its layers once
// it is first active or asked to play; a bad request or an unknown parameter is a logged warning and
// changes nothing.
class Animator final : public LogicComponent {
public:
    Animator();
    ~Animator() override;

    static std::int32_t StringToHash(std::string_view name) { return AnimatorStateHash(name); }

    // ---- Controller ----------------------------------------------------------------
    const AssetRef<AnimatorController>& Controller() const { return _controller; }
    void SetController(AssetRef<AnimatorController> controller);  // every layer to its default state
    bool IsKeepingStateOnDisable() const { return _keepStateOnDisable; }
    void SetKeepStateOnDisable(bool keep) { _keepStateOnDisable = keep; }

    // ---- Playback ------------------------------------------------------------------
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0.f);
    void Play(std::int32_t stateHash, int layer = 0, float normalizedTime = 0.f);
    // Fades from the current state into `state` over `normalizedDuration` lengths of the current state;
    // the target starts at `normalizedOffset`. A duration of 0 is a Play.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = 0,
                   float normalizedOffset = 0.f);
    void CrossFade(std::int32_t stateHash, float normalizedDuration, int layer = 0,
                   float normalizedOffset = 0.f);
    float Speed() const { return _speed; }
    void SetSpeed(float speed);  // multiplies every state's rate; [Limit: finite]

    // ---- State information ---------------------------------------------------------
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;  // empty for a layer it lacks
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;     // empty unless cross-fading
    bool IsInTransition(int layer) const;
    std::span<const AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;  // empty: no clip plays
    bool HasState(int layer, std::int32_t stateHash) const;

    // ---- Layers --------------------------------------------------------------------
    int LayerCount() const { return static_cast<int>(_layers.size()); }
    int GetLayerIndex(std::string_view name) const;  // -1 when it has no such layer
    std::string_view GetLayerName(int layer) const;  // "" for a layer it lacks
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // clamped to 0..1

    // ---- Parameters ----------------------------------------------------------------
    bool HasParameter(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);  // stays set until a transition uses it
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;  // a trigger reads as whether it is set

    // ---- Outputs -------------------------------------------------------------------
    // The colour property `property` of material `material` of the renderer at `path` ("" for this
    // node) as the colour tracks last set it, which is also what they wrote into that renderer; false
    // when no track of the controller animates it.
    bool GetAnimatedColor(std::string_view path, std::string_view property, Color& out,
                          int material = 0) const;

    // ---- Engine --------------------------------------------------------------------
    void Advance(float deltaSeconds);  // one animation update; the AnimationSystem's call
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class AnimationSystem;
    friend struct ContentAccess;
    static void Describe(TypeInfo<Animator>& t);

    struct Playback {
        int state = -1;    // index on the layer; -1 for none
        float time = 0.f;  // normalised
    };
    struct Request {
        enum class Kind { None, Play, CrossFade } kind = Kind::None;
        int state = -1;
        float time = 0.f;      // normalised start or offset
        float duration = 0.f;  // normalised cross-fade length
    };
    struct Layer {
        Playback current;
        Playback next;             // state -1 unless cross-fading
        float fadeElapsed = 0.f;   // seconds
        float fadeDuration = 0.f;  // seconds
        float weight = 1.f;
        Request request;
        AnimatorClipInfo clip;
        bool hasClip = false;
    };
    struct Parameter {
        float f = 0.f;
        int i = 0;
        bool b = false;
    };
    const AnimatorController* Data() const { return _controller.Get(); }
    const AnimatorState* StateOf(int layer, const Playback& playback) const;
    const Layer* LayerAt(int layer) const;
    Layer* RequestLayer(int layer, std::int32_t stateHash, int& stateIndex, const char* call);
    void Ready();
    void ResetLayers();
    AnimatorStateInfo InfoOf(int layer, const Playback& playback) const;
    void RefreshClipInfo(int layer);

    // Update steps
    void ApplyRequest(int layer);
    float AdvanceLayer(int layer, float deltaSeconds);  // returns the current state's previous time
    void TakeTransition(int layer, float previousTime);
    bool TransitionAllowed(const AnimatorTransition& transition, const AnimatorState& from,
                           float previousTime, float time) const;
    bool ConditionHolds(const AnimatorCondition& condition) const;
    void UseTriggers(const AnimatorTransition& transition);
    void StartFade(int layer, int state, float normalizedDuration, float offset);
    void ComposePose();

    // Parameters
    Parameter* FindParameter(std::string_view name, AnimatorParameterType type, const char* call);
    const Parameter* FindParameter(std::string_view name, AnimatorParameterType type) const;
    void WarnOnce(const std::string& message);

    AssetRef<AnimatorController> _controller;
    float _speed = 1.f;
    bool _keepStateOnDisable = false;

    std::vector<Layer> _layers;
    std::vector<Parameter> _parameters;
    AnimatorPose _pose;
    std::vector<LayerPose> _layerPoses;  // kept to spare an allocation per update
    std::vector<std::string> _warned;
    const AnimatorController* _readyFor = nullptr;  // the controller the layers were set up for
    int _systemSlot = -1;                           // place in the AnimationSystem's list while active
};

}  // namespace engine
