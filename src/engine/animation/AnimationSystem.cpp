/*
 * Keeps a flat list of animators, each of which stores its own slot in it, so that joining twice
 * or leaving twice does nothing and leaving needs no search. A slot of -1 means not listed.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : _world(world) {
    _world.AddSystem(*this, FramePhase::Animation);
}

AnimationSystem::~AnimationSystem() {
    for (Animator* animator : _animators) {
        animator->_systemSlot = -1;
    }
    _world.RemoveSystem(*this);
}

void AnimationSystem::Add(Animator& animator) {
    if (animator._systemSlot >= 0) {
        return;
    }
    animator._systemSlot = static_cast<int>(_animators.size());
    _animators.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    const int slot = animator._systemSlot;
    if (slot < 0) {
        return;
    }
    // The last animator fills the gap. When the one leaving is itself the last, its slot is first
    // rewritten here, which is why -1 is set at the end.
    Animator* last = _animators.back();
    _animators[static_cast<std::size_t>(slot)] = last;
    last->_systemSlot = slot;
    _animators.pop_back();
    animator._systemSlot = -1;
}

void AnimationSystem::Step(FramePhase /*phase*/) {
    const float deltaSeconds = _world.Clock().deltaTime;
    for (Animator* animator : _animators) {
        animator->Advance(deltaSeconds);
    }
}

}  // namespace engine
