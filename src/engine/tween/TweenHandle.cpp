/*
 * Reaches a tween's state through a weak pointer paired with the generation the state had when the
 * handle was made. Setters, `Kill` and `IsActive` all go through `Lock` first, and do nothing or
 * report inactive when it returns null.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/TweenState.h"

namespace engine {

TweenHandle::TweenHandle(const std::shared_ptr<TweenState>& state)
    : _state(state), _generation(state ? state->Generation() : 0) {}

// A live pointer is not enough, since states are reused: a handle made in generation 3 still locks
// the state after a clearing, but finds generation 4 there and gets null.
std::shared_ptr<TweenState> TweenHandle::Lock() const {
    std::shared_ptr<TweenState> state = _state.lock();
    return state && state->Generation() == _generation ? state : nullptr;
}

TweenHandle& TweenHandle::SetTarget(Node& node) {
    if (const auto state = Lock()) {
        state->SetTarget(node);
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (const auto state = Lock()) {
        state->SetDelay(seconds);
    }
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
    if (const auto state = Lock()) {
        state->SetUnscaled(unscaled);
    }
    return *this;
}

TweenHandle& TweenHandle::SetFlashes(int flashes) {
    if (const auto state = Lock()) {
        state->SetFlashes(flashes);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> action) {
    if (const auto state = Lock()) {
        state->SetOnComplete(std::move(action));
    }
    return *this;
}

// Acts on the outermost sequence, so killing a nested step ends everything around it too.
void TweenHandle::Kill(bool complete) {
    const auto state = Lock();
    if (!state) {
        return;
    }
    // Kept alive by the lock: the root may be a sequence that only its steps' handles still reach.
    const auto root = state->Root().shared_from_this();
    if (complete) {
        root->Complete();
    } else {
        root->Stop();
    }
}

bool TweenHandle::IsActive() const {
    const auto state = Lock();
    return state && state->IsActive();
}

}  // namespace engine
