/*
 * Adds steps to a sequence's state and repeats the base setters with a `TweenSequence&` result, so
 * that `Append` can still follow them in a chain.
 */
#include "engine/tween/TweenSequence.h"

#include "engine/tween/TweenState.h"

namespace engine {

TweenSequence& TweenSequence::Append(const TweenHandle& tween) {
    if (const auto state = Lock()) {
        // A dead or empty handle locks to null, which the state refuses with a warning.
        state->Append(tween.Lock());
    }
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    if (const auto state = Lock()) {
        // A tween without an apply action only lets its time pass.
        state->Append(TweenState::MakeTween(seconds, Ease::Linear, nullptr));
    }
    return *this;
}

TweenSequence& TweenSequence::SetTarget(Node& node) {
    TweenHandle::SetTarget(node);
    return *this;
}

TweenSequence& TweenSequence::SetDelay(float seconds) {
    TweenHandle::SetDelay(seconds);
    return *this;
}

TweenSequence& TweenSequence::SetUnscaled(bool unscaled) {
    TweenHandle::SetUnscaled(unscaled);
    return *this;
}

TweenSequence& TweenSequence::OnComplete(std::function<void()> action) {
    TweenHandle::OnComplete(std::move(action));
    return *this;
}

}  // namespace engine
