#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Animator;

// Updates every active, enabled animator once per frame in the Animation phase, by the frame's scaled
// time. Made on first use by `World::Service<AnimationSystem>()`; animators join and leave it as they
// become active and stop.
class AnimationSystem final : public FrameSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    std::size_t AnimatorCount() const { return _animators.size(); }

    void Step(FramePhase phase) override;

private:
    World& _world;
    std::vector<Animator*> _animators;  // unordered: each animator poses only its own nodes
};

}  // namespace engine
