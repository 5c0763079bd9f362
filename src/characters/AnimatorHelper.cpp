/*
 * Starts named states on an animator's layers and watches each one until it ends. Play replaces
 * the layer's record in m_animatorLayerDatas, puts the layer on m_activeKeys and starts the
 * animator; the request waits in nextAnimationState until Update finds the animator in that state.
 * From then on WatchEnd looks for the end, takes the layer off the watch list and runs the
 * callback, which may call Play again. The record outlives the watch, so the layer's last state
 * can still be named, and OnActivate can replay it.
 */
#include "characters/AnimatorHelper.h"

#include <algorithm>
#include <cfloat>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Node.h"

// ---- Records ----------------------------------------------------------------------------

std::int32_t AnimatorHelper::AnimationHelperState::GetAnimNameHash() {
    // A hash that came in with the content is used as it is; it is computed from the name only
    // while the field still holds -1.
    if (animationNameHash == -1) {
        animationNameHash = engine::Animator::StringToHash(animationName);
    }
    return animationNameHash;
}

void AnimatorHelper::AnimationHelperState::Describe(engine::TypeInfo<AnimationHelperState>& t) {
    t.Field("animationName", &AnimationHelperState::animationName)
        .Field("animationNameHash", &AnimationHelperState::animationNameHash);
}

// A fresh record holds a next state and no active one, and SetupNewActiveState swaps the two, so
// one of them is set at a time. OnActivate relies on this to tell a state that ran from one that
// was merely asked for.
AnimatorHelper::LayerData::LayerData(AnimationHelperState state, Callback callback, float startTime)
    : animationCompleteCallback(std::move(callback)),
      startTime(startTime),
      nextAnimationState(std::move(state)) {}

// The state is taken by value because the caller passes *nextAnimationState, which is reset here;
// a reference would be left pointing at an emptied optional. The callback is left alone, since it
// belongs to the request that has just been reached.
void AnimatorHelper::LayerData::SetupNewActiveState(AnimationHelperState newActive) {
    currentlClipTime = startTime;
    activeAnimationState = std::move(newActive);
    nextAnimationState.reset();
    animationFinished = false;
    animationStarted = true;
}

void AnimatorHelper::Describe(engine::TypeInfo<AnimatorHelper>& t) {
    t.Field("m_continueAnimationOnEnable", &AnimatorHelper::m_continueAnimationOnEnable)
        .Field("m_turnOnAnimatorOnEnable", &AnimatorHelper::m_turnOnAnimatorOnEnable)
        .Field("m_animator", &AnimatorHelper::m_animator)
        .Field("m_animStates", &AnimatorHelper::m_animStates);
}

// ---- Playing ----------------------------------------------------------------------------

void AnimatorHelper::Play(const std::string& animationName, Callback onFinished, float startTime,
                          bool checkIsPlayingFirst, float crossFade, int layer) {
    engine::Animator* animator = m_animator.Get();
    if (!animator || !animator->IsEnabled()) {
        return;
    }
    // This asks the animator and not the layer's record, so it also holds for a state that was
    // started without this helper. Returning here keeps the earlier request and its callback.
    if (checkIsPlayingFirst && animator->GetCurrentAnimatorStateInfo(layer).IsName(animationName)) {
        return;
    }
    if (!GetNode().IsActiveInTree()) {
        return;
    }
    // The hash is computed on the list entry before the entry is copied into the record, so the
    // copy carries it. Being a copy, the record stays valid when SetStates later empties the list.
    AnimationHelperState* entry = FindState(animationName);
    if (!entry || !animator->HasState(layer, entry->GetAnimNameHash())) {
        return;
    }
    // A layer asked again drops the earlier request's callback unheard.
    m_animatorLayerDatas.insert_or_assign(layer, LayerData(*entry, std::move(onFinished), startTime));
    // A layer is listed at most once. RemoveActiveKey erases a single entry, so a second one would
    // keep an ended layer under watch.
    if (std::find(m_activeKeys.begin(), m_activeKeys.end(), layer) == m_activeKeys.end()) {
        m_activeKeys.push_back(layer);
    }
    // A fade hands the animator 0 as its last argument; startTime reaches it only through the
    // plain Play below.
    if (crossFade > 0.f) {
        animator->CrossFade(entry->GetAnimNameHash(), crossFade, layer, 0.f);
    } else {
        animator->Play(entry->GetAnimNameHash(), layer, startTime);
    }
}

// A new request gives "" until Update has seen its state running, while an ended animation keeps
// its name until the layer is asked again.
std::string AnimatorHelper::GetCurrentStateName(int layer) const {
    const auto found = m_animatorLayerDatas.find(layer);
    if (found == m_animatorLayerDatas.end() || !found->second.activeAnimationState) {
        return "";
    }
    return found->second.activeAnimationState->animationName;
}

// Read straight from the animator, so just after Play it may still be the time of the state
// before.
float AnimatorHelper::GetCurrentStateNormalisedTime(int layer) const {
    const engine::Animator* animator = m_animator.Get();
    return animator ? animator->GetCurrentAnimatorStateInfo(layer).normalizedTime : 0.f;
}

void AnimatorHelper::SetAnimatorSpeed(float speed) {
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetSpeed(speed);
    }
}

// The layer records and the watch list stay as they are; Play refuses new requests until the
// animator is enabled again.
void AnimatorHelper::StopAnimator() {
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetEnabled(false);
    }
}

// ---- Parameters -------------------------------------------------------------------------

void AnimatorHelper::SetBool(const std::string& key, bool value) {
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetBool(key, value);
    }
}

void AnimatorHelper::SetInt(const std::string& key, int value) {
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetInteger(key, value);
    }
}

void AnimatorHelper::SetFloat(const std::string& key, float value) {
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetFloat(key, value);
    }
}

void AnimatorHelper::SetTrigger(const std::string& key) {
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetTrigger(key);
    }
}

// ---- The list of states -----------------------------------------------------------------

AnimatorHelper::AnimationHelperState* AnimatorHelper::FindState(std::string_view name) {
    const auto found =
        std::find_if(m_animStates.begin(), m_animStates.end(),
                     [name](const AnimationHelperState& state) { return state.animationName == name; });
    return found == m_animStates.end() ? nullptr : &*found;
}

bool AnimatorHelper::HasAnimationStateWithName(std::string_view stateName) const {
    return std::any_of(
        m_animStates.begin(), m_animStates.end(),
        [stateName](const AnimationHelperState& state) { return state.animationName == stateName; });
}

void AnimatorHelper::SetStates(const std::vector<std::string>& allStates) {
    m_animStates.clear();
    for (const std::string& name : allStates) {
        AnimationHelperState state{name};
        state.GetAnimNameHash();
        m_animStates.push_back(std::move(state));
    }
}

void AnimatorHelper::ChangeAnimaState(int index, const std::string& animationName) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_animStates.size()) {
        throw std::out_of_range("AnimatorHelper: no state entry " + std::to_string(index) + " among " +
                                std::to_string(m_animStates.size()));
    }
    AnimationHelperState& state = m_animStates[static_cast<std::size_t>(index)];
    state.animationName = animationName;
    // Forces the hash to be computed anew; otherwise the entry would go on playing the old state
    // under the new name. Layers already playing hold their own copy and are not changed.
    state.animationNameHash = -1;
}

void AnimatorHelper::SetAnimator(engine::Animator* animator) {
    m_animator = animator;
}

engine::Animator* AnimatorHelper::GetAnimator() const {
    return m_animator.Get();
}

// ---- Engine callbacks -------------------------------------------------------------------

void AnimatorHelper::OnCreate() {
    if (!m_animator) {
        m_animator = GetComponent<engine::Animator>();
    }
}

// The animator went back to its default states when it stopped, so each layer's state is played again:
// a running one where it was last seen, a requested one that never started from its own start time
// (the last seen time belongs to the state before it).
void AnimatorHelper::OnActivate() {
    engine::Animator* animator = m_animator.Get();
    if (!animator) {
        return;
    }
    // The flag only decides whether the animator is on while the states are replayed, as it is
    // enabled at the end in either case. A running state last seen at 0.4 resumes at 0.4; one
    // still waiting begins at its startTime.
    animator->SetEnabled(m_turnOnAnimatorOnEnable);
    if (m_continueAnimationOnEnable) {
        for (auto& [layer, data] : m_animatorLayerDatas) {
            if (data.activeAnimationState) {
                animator->Play(data.activeAnimationState->GetAnimNameHash(), layer, data.currentlClipTime);
            } else if (data.nextAnimationState) {
                animator->Play(data.nextAnimationState->GetAnimNameHash(), layer, data.startTime);
            }
        }
    }
    animator->SetEnabled(true);
}

void AnimatorHelper::OnDeactivate() {
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetEnabled(false);
    }
}

void AnimatorHelper::OnApplicationFocus(bool /*focused*/) {
    if (engine::Animator* animator = m_animator.Get()) {
        animator->SetEnabled(true);
    }
}

// The layer watch. The number of passes is fixed at the start; a layer that ends leaves the list at
// once, so the pass that would have reached the layer after it is skipped this frame.
void AnimatorHelper::Update() {
    if (!m_animator) {
        return;
    }
    const std::size_t passes = m_activeKeys.size();
    for (std::size_t i = 0; i < passes; ++i) {
        // With layers 0 and 1 listed, the end of layer 0 leaves just layer 1, at index 0; pass 1
        // finds nothing and layer 1 waits for the next frame. Indexes are used because a callback
        // that calls Play may grow the list, which would invalidate iterators.
        if (i < m_activeKeys.size()) {
            WatchLayer(m_activeKeys[i]);
        }
    }
}

void AnimatorHelper::WatchLayer(int layer) {
    const auto found = m_animatorLayerDatas.find(layer);
    engine::Animator* animator = m_animator.Get();
    if (found == m_animatorLayerDatas.end() || !animator) {
        return;
    }
    LayerData& data = found->second;
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(layer);
    data.currentlClipTime = info.normalizedTime;
    // Until the requested state is reached the animator still reports the one before it, so
    // testing for an end now could finish the new request on the old state's time. The frame that
    // reaches the state only records it; its end is tested from the next frame on.
    if (data.nextAnimationState) {
        if (info.shortNameHash == data.nextAnimationState->GetAnimNameHash()) {
            data.SetupNewActiveState(*data.nextAnimationState);
        }
        return;
    }
    // After an end the callback may have called Play and replaced this record, so nothing more is
    // done with it in this pass.
    if (!data.animationFinished && WatchEnd(layer, data)) {
        return;
    }
    const std::int32_t active = data.activeAnimationState ? data.activeAnimationState->GetAnimNameHash() : -1;
    if (info.shortNameHash != active) {
        const auto entry = std::find_if(
            m_animStates.begin(), m_animStates.end(),
            [&info](AnimationHelperState& state) { return state.GetAnimNameHash() == info.shortNameHash; });
        if (entry != m_animStates.end()) {
            data.SetupNewActiveState(*entry);
        }
    }
}

// An animation has ended when its clip has no length, when it has run one whole cycle (a looping state
// too), or when the animator has left it.
bool AnimatorHelper::WatchEnd(int layer, LayerData& data) {
    const engine::Animator& animator = *m_animator.Get();
    const engine::AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(layer);
    const auto clips = animator.GetCurrentAnimatorClipInfo(layer);
    const std::int32_t active = data.activeAnimationState ? data.activeAnimationState->GetAnimNameHash() : -1;
    // The time counts from the start of the clip, not from startTime: a state begun at 0.75 ends
    // after the remaining quarter. The clip list is tested for emptiness before its front is read.
    const bool ended = (!clips.empty() && clips.front().length <= FLT_EPSILON) ||
                       info.normalizedTime >= 1.f || info.shortNameHash != active;
    if (!ended) {
        return false;
    }
    data.animationFinished = true;
    // The layer leaves the watch list before the callback runs. Done afterwards, it would also
    // remove the entry that a Play inside the callback had just added for the same layer.
    RemoveActiveKey(layer);
    if (data.animationCompleteCallback) {
        // The callback is moved to a local first, because a Play on this layer would overwrite the
        // stored function while it is still running.
        const Callback callback = std::move(data.animationCompleteCallback);
        data.animationCompleteCallback = nullptr;
        callback();
    }
    return true;
}

void AnimatorHelper::RemoveActiveKey(int layer) {
    const auto found = std::find(m_activeKeys.begin(), m_activeKeys.end(), layer);
    if (found != m_activeKeys.end()) {
        m_activeKeys.erase(found);
    }
}
