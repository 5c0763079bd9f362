#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenSequence.h"
#include "engine/tween/TweenState.h"

namespace engine {

// The world's running tweens (`world.Service<Tweens>()`; game code usually goes through the static
// `Tween` calls). Tweens step once a frame in the AfterUpdate phase, on scaled game time unless made
// unscaled, so a time scale of 0 holds them. A tween made before a frame's step runs in that step
// with the whole frame's time; one made during the step (in another tween's callback) starts in the
// next. A tween with a target node dies with the node: nothing of it runs once the node is destroyed.
// Killing a tween, any tween, from inside any tween callback is safe.
//
// A callback that throws is reported and its tween (or the sequence it belongs to) is killed; the
// other tweens run on.
//
// The storage of a tween that is over is kept and given to the next tween of its kind, so that
// tweens started over and over (a bounce at every bite) allocate nothing once warmed up; a handle
// to the tween that was over stays inactive.
class Tweens : public FrameSystem {
public:
    using FloatUpdate = std::function<void(float value)>;
    using Action = std::function<void()>;

    explicit Tweens(World& world);
    ~Tweens() override;

    // ---- Starting ------------------------------------------------------------------
    // `onUpdate` gets the value every step, the end value last; `onComplete` runs after that.
    TweenHandle Float(float from, float to, float seconds, Ease ease, FloatUpdate onUpdate,
                      Action onComplete = {});
    // The node's local scale or position, from its value when the tween starts; the node is the target.
    TweenHandle ScaleTo(Node& node, const glm::vec3& scale, float seconds, Ease ease = Ease::Linear);
    TweenHandle MoveTo(Node& node, const glm::vec3& position, float seconds, Ease ease = Ease::Linear);
    TweenSequence Sequence();  // empty; `Append` steps to it

    // ---- Killing -------------------------------------------------------------------
    // Kills every tween aimed at the node (with `includeChildren`, at any node below it too), a
    // sequence when any of its steps is; returns how many tweens and sequences it killed.
    int KillTweensOf(const Node& node, bool includeChildren = false, bool complete = false);
    void KillAll(bool complete = false);

    // ---- Reading -------------------------------------------------------------------
    std::size_t ActiveCount() const;  // running tweens and sequences, steps of sequences not counted

    void Step(FramePhase phase) override;
    void OnObjectDestroyed(Object& object) override;

private:
    using States = std::vector<std::shared_ptr<TweenState>>;

    TweenHandle Start(std::shared_ptr<TweenState> state);
    std::shared_ptr<TweenState> NodeTween(Node& node, TweenState::Channel channel, const glm::vec3& to,
                                          float seconds, Ease ease);
    int StopTweensOf(const Node& node, bool includeChildren);
    void MergePending();
    void RetireOver();
    void Advance(TweenState& state, float seconds);
    void Recycle(std::shared_ptr<TweenState> state);
    std::shared_ptr<TweenState> Reuse(States& spare);

    World& _world;
    States _running;
    States _pending;         // made since the last step began
    States _spareTweens;     // over, cleared, ready to be another tween
    States _spareSequences;  // the same for sequences, which keep their room for steps
    States _released;        // being cleared, with the steps they let go
};

}  // namespace engine
