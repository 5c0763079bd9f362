/*
 * Links awaiting coroutines into one chain under a root. The scheduler resumes only the root's
 * leaf, so each nested await and each hand-back must move it, and timed waits write their deadline
 * into the root. A child that ends after suspending transfers control straight to its awaiter.
 */
#include "engine/sequence/Sequence.h"

namespace engine {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (_handle) {
        _handle.destroy();
    }
}

Sequence Sequence::promise_type::get_return_object() noexcept {
    const Handle self = Handle::from_promise(*this);
    leaf = self;
    return Sequence(self);
}

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle finished) const noexcept {
    promise_type& promise = finished.promise();
    // During the first run the awaiter is still inside its own `await_suspend`; a transfer here
    // would run it nested in that call.
    if (!promise.continuation || promise.inFirstRun) {
        return std::noop_coroutine();  // back to whoever resumed it: the scheduler or the awaiter
    }
    promise.root->leaf = promise.continuation;
    return promise.continuation;
}

bool Sequence::ChildAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& child = _child._handle.promise();
    child.continuation = parent;
    child.root = parent.promise().root;
    // Set before resuming, since the child may await a sequence of its own and move the leaf
    // deeper.
    child.root->leaf = _child._handle;
    child.inFirstRun = true;
    _child._handle.resume();
    child.inFirstRun = false;
    if (_child._handle.done()) {
        child.root->leaf = parent;
        return false;  // the parent goes on at once
    }
    return true;
}

void Sequence::ChildAwaiter::await_resume() const {
    if (_child._handle && _child._handle.promise().exception) {
        std::rethrow_exception(_child._handle.promise().exception);
    }
}

void SecondsAwaiter::await_suspend(Sequence::Handle waiting) const noexcept {
    WaitState& wait = waiting.promise().root->wait;
    wait.kind = _kind;
    // `Wait(0)` at game time 5 stores due 5, yet this frame number holds it until a later frame.
    wait.frame = Time::FrameCount();
    switch (_kind) {
        case WaitState::Kind::GameTime:
            wait.due = Time::TimeSinceStart() + _seconds;
            break;
        case WaitState::Kind::RealTime:
            wait.due = Time::RealTimeSinceStartup() + _seconds;
            break;
        default:
            wait.due = 0.0;
            break;
    }
}

}  // namespace engine
