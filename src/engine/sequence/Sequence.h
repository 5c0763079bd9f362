#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/core/Time.h"
#include "engine/sequence/SequenceFramePool.h"

namespace engine {

// Names one started sequence or delayed call. Zero is "none"; a world never hands out an id twice.
struct SequenceId {
    std::uint64_t value = 0;

    explicit operator bool() const { return value != 0; }
    friend auto operator<=>(const SequenceId&, const SequenceId&) = default;
};

// What a suspended sequence waits for. The awaitable it is suspended on writes it; the scheduler
// reads it once per frame. Every wait ends in a later frame than the one it began in.
struct WaitState {
    enum class Kind : std::uint8_t { NextFrame, GameTime, RealTime, Until };

    Kind kind = Kind::NextFrame;
    long frame = 0;                      // frame count when it suspended
    double due = 0.0;                    // GameTime, RealTime: the clock reading it waits for
    bool (*predicate)(void*) = nullptr;  // Until: asks the awaitable
    void* context = nullptr;             // Until: the awaitable, alive in the coroutine frame
};

namespace detail {
// Marks the types a sequence may `co_await`; anything else is refused at compile time, since the
// scheduler could not tell when to resume it.
struct SequenceAwaitable {};
}  // namespace detail

// A timed sequence: a C++20 coroutine started on a logic component with `StartSequence`, which runs
// it up to its first wait at once and resumes it after the frame's Update, once what it awaits is
// due. It may await `Wait`, `WaitRealtime`, `NextFrame`, `WaitUntil` and another `Sequence` (which
// then runs to its end inside this one). Unstarted, it is only a suspended frame, freed with it.
class [[nodiscard]] Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;
    class ChildAwaiter;
    struct FinalAwaiter;

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    ~Sequence();

    bool IsValid() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }  // the scheduler takes the frame over

private:
    explicit Sequence(Handle handle) : _handle(handle) {}

    Handle _handle;
};

// Ends a sequence's body: control goes back to the sequence that awaited it, or to the scheduler.
struct Sequence::FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle finished) const noexcept;
    void await_resume() const noexcept {}
};

// `co_await Child()`: the child starts at once and the awaiting sequence goes on when it ends. What
// escapes the child is thrown again in the awaiting one. A child that ends without waiting hands back
// by returning, not by a transfer, so a loop of such awaits does not deepen the stack in builds
// where the compiler makes no tail call of the transfer.
class Sequence::ChildAwaiter : public detail::SequenceAwaitable {
public:
    explicit ChildAwaiter(Sequence child) : _child(std::move(child)) {}

    bool await_ready() const noexcept { return !_child._handle; }
    bool await_suspend(Handle parent) noexcept;
    void await_resume() const;

private:
    Sequence _child;  // owned: freed with the awaiting frame, also when that one is stopped
};

struct Sequence::promise_type {
    // Frames come from the pool of ended ones: starting a sequence allocates nothing once warm.
    static void* operator new(std::size_t size) { return SequenceFramePool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
        SequenceFramePool::Release(frame, size);
    }

    Sequence get_return_object() noexcept;
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    template <class Awaitable>
    requires std::is_base_of_v<detail::SequenceAwaitable, std::remove_cvref_t<Awaitable>>
        std::remove_cvref_t<Awaitable> await_transform(Awaitable&& awaitable)
    const { return std::forward<Awaitable>(awaitable); }
    ChildAwaiter await_transform(Sequence&& child) const noexcept { return ChildAwaiter(std::move(child)); }

    promise_type* root = this;             // the started sequence at the top of the await chain
    std::coroutine_handle<> continuation;  // the sequence awaiting this one, if any
    std::coroutine_handle<> leaf;          // root only: the innermost sequence, the one to resume
    WaitState wait;                        // root only: what the chain waits for now
    std::exception_ptr exception;          // what escaped the body
    bool inFirstRun = false;               // awaited and not suspended yet: ending returns to the awaiter
};

// ---- Awaitables ----------------------------------------------------------------------

// A wait of some seconds on the game clock, the real clock, or until the next frame.
class SecondsAwaiter : public detail::SequenceAwaitable {
public:
    SecondsAwaiter(WaitState::Kind kind, float seconds) : _kind(kind), _seconds(seconds) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle waiting) const noexcept;
    void await_resume() const noexcept {}

private:
    WaitState::Kind _kind;
    float _seconds;
};

// A wait until a predicate holds. It goes on at once when the predicate holds already; otherwise the
// predicate is asked once per frame, after Update.
template <class Predicate>
class UntilAwaiter : public detail::SequenceAwaitable {
public:
    explicit UntilAwaiter(Predicate predicate) : _predicate(std::move(predicate)) {}

    bool await_ready() { return static_cast<bool>(_predicate()); }
    void await_suspend(Sequence::Handle waiting) noexcept {
        WaitState& wait = waiting.promise().root->wait;
        wait = {WaitState::Kind::Until, Time::FrameCount(), 0.0, &Ask, this};
    }
    void await_resume() const noexcept {}

private:
    static bool Ask(void* self) { return static_cast<bool>(static_cast<UntilAwaiter*>(self)->_predicate()); }

    Predicate _predicate;
};

inline SecondsAwaiter Wait(float seconds) {
    return {WaitState::Kind::GameTime, seconds};
}  // scaled time
inline SecondsAwaiter WaitRealtime(float seconds) {
    return {WaitState::Kind::RealTime, seconds};
}  // unscaled
inline SecondsAwaiter NextFrame() {
    return {WaitState::Kind::NextFrame, 0.f};
}

template <class Predicate>
requires std::is_invocable_r_v < bool, std::decay_t<Predicate>
& > UntilAwaiter<std::decay_t<Predicate>> WaitUntil(Predicate&& predicate) {
    return UntilAwaiter<std::decay_t<Predicate>>(std::forward<Predicate>(predicate));
}

}  // namespace engine
