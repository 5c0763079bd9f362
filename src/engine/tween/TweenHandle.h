#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Node;
class TweenState;

// A weak handle to a running tween: the `Tweens` service owns the tween, the handle only reads and
// kills it, so it may be kept as long as wanted and reads as inactive once the tween is over (or its
// world is gone). Every call on an empty or finished handle does nothing. Settings are meant for the
// moment the tween is made, before its first step: `Tween::Float(...).For(node).SetDelay(0.2f);`.
class TweenHandle {
public:
    TweenHandle() = default;  // refers to nothing
    explicit TweenHandle(const std::shared_ptr<TweenState>& state);

    // ---- Settings ------------------------------------------------------------------
    TweenHandle& SetTarget(Node& node);                       // dies with the node; found by KillTweensOf
    TweenHandle& For(Node& node) { return SetTarget(node); }  // the same as SetTarget
    TweenHandle& SetDelay(float seconds);                     // waits before it starts [Limit: >= 0]
    TweenHandle& SetUnscaled(bool unscaled = true);           // on real time, deaf to the time scale
    TweenHandle& SetFlashes(int flashes);                     // blinks of Ease::Flash [Limit: >= 1]
    TweenHandle& OnComplete(std::function<void()> action);    // replaces the completion action

    // ---- Control -------------------------------------------------------------------
    // Ends the tween now. With `complete` it first lands on its end value and runs its completion
    // action (a sequence: every remaining step, in order). A step of a sequence kills its sequence.
    void Kill(bool complete = false);
    bool IsActive() const;  // made and not yet finished, killed or orphaned by its target

private:
    friend class TweenSequence;
    std::shared_ptr<TweenState> Lock() const;  // null once its state serves another tween

    std::weak_ptr<TweenState> _state;
    std::uint64_t _generation = 0;
};

}  // namespace engine
