#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
struct AnimatorParameter;
struct ContentAccess;
template <class T>
class TypeInfo;
}  // namespace engine

// Sits next to a character model's animator and plays named states on its layers, but only states it
// lists and the animator has. It remembers which state each layer runs, reports the end of an animation
// once through a callback, and replays the layers' states when it becomes active again (the animator
// forgets them when it stops). Characters ask it for the current state's name before playing, so that
// a state is not restarted on every step.
class AnimatorHelper : public engine::LogicComponent {
public:
    using Callback = std::function<void()>;

    // One state this helper may play.
    struct AnimationHelperState {
        std::string animationName;            // the animator state's short name, e.g. "RUN"
        std::int32_t animationNameHash = -1;  // the animator's hash of the name; -1 until computed

        std::int32_t GetAnimNameHash();  // computes and keeps the hash on first use
        const std::string& ToString() const { return animationName; }

        static void Describe(engine::TypeInfo<AnimationHelperState>& t);
    };

    // Per animator layer: what was asked for and what is running.
    struct LayerData {
        LayerData(AnimationHelperState state, Callback callback, float startTime);
        void SetupNewActiveState(AnimationHelperState newActive);

        std::optional<AnimationHelperState> activeAnimationState;  // last seen running; none until seen
        Callback animationCompleteCallback;                        // called once at the end; may be empty
        float currentlClipTime = 0.f;                              // last observed normalised time
        float startTime = 0.f;                                     // normalised start asked of Play
        std::optional<AnimationHelperState> nextAnimationState;    // asked for, not yet reached
        bool animationFinished = false;
        bool animationStarted = false;
    };

    // ---- Playing -------------------------------------------------------------------
    // Plays a listed state on `layer`; does nothing (and never calls `onFinished`) when the animator is
    // off, the state already runs and `checkIsPlayingFirst` is set, this object is inactive, or the
    // state is missing from the list or from the animator's layer.
    void Play(const std::string& animationName, Callback onFinished = {}, float startTime = 0.f,
              bool checkIsPlayingFirst = false, float crossFade = 0.f, int layer = 0);
    std::string GetCurrentStateName(int layer = 0) const;  // "" before a played state was reached
    float GetCurrentStateNormalisedTime(int layer = 0) const;
    void SetAnimatorSpeed(float speed);
    void StopAnimator();

    // ---- Parameters (ignored without an animator) -----------------------------------
    void SetBool(const std::string& key, bool value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetTrigger(const std::string& key);

    // ---- The list of states --------------------------------------------------------
    bool HasAnimationStateWithName(std::string_view stateName) const;
    const std::vector<AnimationHelperState>& GetAnimationList() const { return m_animStates; }
    const std::vector<AnimationHelperState>& AnimStates() const { return m_animStates; }
    void SetStates(const std::vector<std::string>& allStates);
    void ChangeAnimaState(int index, const std::string& animationName);  // std::out_of_range past the list

    // ---- The animator --------------------------------------------------------------
    void SetAnimator(engine::Animator* animator);
    engine::Animator* GetAnimator() const;
    // The helper hands out no parameter list: characters set parameters by name.
    const std::vector<engine::AnimatorParameter>* GetAnimatorParameters() const { return nullptr; }

    // ---- Engine callbacks ----------------------------------------------------------
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

private:
    friend struct engine::ContentAccess;
    static void Describe(engine::TypeInfo<AnimatorHelper>& t);

    AnimationHelperState* FindState(std::string_view name);
    void WatchLayer(int layer);
    bool WatchEnd(int layer, LayerData& data);
    void RemoveActiveKey(int layer);

    bool m_continueAnimationOnEnable = true;
    bool m_turnOnAnimatorOnEnable = true;
    engine::Ref<engine::Animator> m_animator;
    std::vector<AnimationHelperState> m_animStates;
    std::map<int, LayerData> m_animatorLayerDatas;
    std::vector<int> m_activeKeys;
};
