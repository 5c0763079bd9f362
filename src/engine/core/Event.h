#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Identifies one registration of a free callable, for removing it again. Zero is "none".
struct EventHandle {
    std::uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    friend bool operator==(const EventHandle&, const EventHandle&) = default;
};

// A synchronous multicast callback list: an ordered list of (receiver, handler) registrations, all
// called with the same payload by `Raise`.
//
// A raise works on the list as it stood when it began. Subscribing or unsubscribing during a raise
// (from a handler, for itself or anyone else) builds a new list and so only changes later raises;
// every registration present at the start of a raise is called exactly once. The list is therefore
// held copy-on-write: a raise keeps a reference to the list it started with and walks it without
// allocating, which is what makes events cheap enough to raise every frame.
//
// The list does not own receivers. A receiver must unsubscribe before it is freed; scene components
// do so in `OnDeactivate`, which the world calls before it frees anything.
template <class... Args>
class Event {
public:
    constexpr Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // ---- Member handlers -----------------------------------------------------------
    // `Subscribe(this, &Listener::OnThing)`. Subscribing the same pair twice makes it run twice.
    template <class R, class T, class M>
    requires std::derived_from<R, T> && std::is_member_function_pointer_v<M T::*> &&
        std::invocable<M T::*, T*, Args...>
    void Subscribe(R* receiver, M T::*method);

    // Removes the most recent registration of exactly this pair; a pair that is not there changes
    // nothing. Returns whether one was removed.
    template <class R, class T, class M>
    requires std::derived_from<R, T> && std::is_member_function_pointer_v<M T::*>
    bool Unsubscribe(R* receiver, M T::*method);

    // ---- Free handlers -------------------------------------------------------------
    template <class F>
    requires std::invocable < std::decay_t<F>
    &, Args... > [[nodiscard]] EventHandle Subscribe(F&& handler);  // the handle removes it again
    bool Unsubscribe(EventHandle handle);                           // false when the handle is not registered

    // ---- Raising -------------------------------------------------------------------
    void Raise(Args... args) const;  // every handler, in subscription order, before it returns
    std::size_t Count() const { return _list ? _list->size() : 0; }  // registrations now
    bool IsEmpty() const { return Count() == 0; }

private:
    // Room for any member function pointer of the ABIs we build on (two words on Itanium).
    struct MethodBytes {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)];
    };

    struct Registration {
        void (*invoke)(const Registration&, Args...);  // knows the receiver's and the method's types
        void* target;                                  // the receiver, or the owned callable
        MethodBytes method;                            // member handlers: the member pointer
        std::shared_ptr<void> callable;                // free handlers: lives while any raise holds it
        std::uint64_t handle;                          // free handlers: the id; 0 for member handlers
    };
    using List = std::vector<Registration>;

    template <class T, class M>
    static void InvokeMember(const Registration& registration, Args... args);
    template <class F>
    static void InvokeCallable(const Registration& registration, Args... args);
    template <class T, class M>
    static M T::*MethodOf(const Registration& registration);

    void Append(Registration registration);
    void RemoveAt(std::size_t index);

    std::shared_ptr<const List> _list;  // null until the first subscription
};

namespace detail {
// Handles are unique across all events, so a handle given to the wrong event removes nothing.
inline std::uint64_t NextEventHandle() {
    static std::uint64_t last = 0;
    return ++last;
}
}  // namespace detail

// ---- Template definitions ----------------------------------------------------------

template <class... Args>
template <class R, class T, class M>
requires std::derived_from<R, T> && std::is_member_function_pointer_v<M T::*> &&
    std::invocable<M T::*, T*, Args...>
void Event<Args...>::Subscribe(R* receiver, M T::*method) {
    static_assert(sizeof(method) <= sizeof(MethodBytes), "member function pointer too large");
    Registration registration{&InvokeMember<T, M>, static_cast<T*>(receiver), {}, nullptr, 0};
    std::memcpy(&registration.method, &method, sizeof(method));
    Append(std::move(registration));
}

template <class... Args>
template <class R, class T, class M>
requires std::derived_from<R, T> && std::is_member_function_pointer_v<M T::*>
bool Event<Args...>::Unsubscribe(R* receiver, M T::*method) {
    const void* target = static_cast<T*>(receiver);
    for (std::size_t i = Count(); i-- > 0;) {
        const Registration& registration = (*_list)[i];
        // The invoker is instantiated per (receiver type, method type), so equal invokers make the
        // stored bytes safe to read back as this very member pointer type.
        if (registration.invoke == &InvokeMember<T, M> && registration.target == target &&
            MethodOf<T, M>(registration) == method) {
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

template <class... Args>
template <class F>
requires std::invocable < std::decay_t<F>
&, Args... > EventHandle Event<Args...>::Subscribe(F&& handler) {
    auto owned = std::make_shared<std::decay_t<F>>(std::forward<F>(handler));
    void* target = owned.get();
    const EventHandle handle{detail::NextEventHandle()};
    Append(Registration{&InvokeCallable<std::decay_t<F>>, target, {}, std::move(owned), handle.id});
    return handle;
}

template <class... Args>
bool Event<Args...>::Unsubscribe(EventHandle handle) {
    if (!handle) {
        return false;
    }
    for (std::size_t i = Count(); i-- > 0;) {
        if ((*_list)[i].handle == handle.id) {
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

template <class... Args>
void Event<Args...>::Raise(Args... args) const {
    // A copy of the pointer, not of the list: handlers may replace `_list` while we walk this one.
    const std::shared_ptr<const List> list = _list;
    if (!list) {
        return;
    }
    for (const Registration& registration : *list) {
        registration.invoke(registration, args...);
    }
}

template <class... Args>
template <class T, class M>
void Event<Args...>::InvokeMember(const Registration& registration, Args... args) {
    std::invoke(MethodOf<T, M>(registration), static_cast<T*>(registration.target), args...);
}

template <class... Args>
template <class F>
void Event<Args...>::InvokeCallable(const Registration& registration, Args... args) {
    std::invoke(*static_cast<F*>(registration.target), args...);
}

template <class... Args>
template <class T, class M>
M T::*Event<Args...>::MethodOf(const Registration& registration) {
    M T::*method;
    std::memcpy(&method, &registration.method, sizeof(method));
    return method;
}

template <class... Args>
void Event<Args...>::Append(Registration registration) {
    auto next = _list ? std::make_shared<List>(*_list) : std::make_shared<List>();
    next->push_back(std::move(registration));
    _list = std::move(next);
}

template <class... Args>
void Event<Args...>::RemoveAt(std::size_t index) {
    auto next = std::make_shared<List>(*_list);
    next->erase(next->begin() + static_cast<std::ptrdiff_t>(index));
    _list = std::move(next);
}

}  // namespace engine
