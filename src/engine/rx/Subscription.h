#pragma once

#include <functional>
#include <memory>

namespace engine {
class Component;
}

namespace engine::rx {

namespace detail {
// What a subscription ends: one subscriber of a subject, a timer, an action.
class SubscriptionLink {
public:
    virtual ~SubscriptionLink() = default;
    virtual void Dispose() = 0;                      // called once
    virtual bool HasEnded() const { return false; }  // true once it can call no one any more
};
}  // namespace detail

// Owns one subscription and ends it when disposed, destroyed or overwritten. Move-only. A subscriber
// that is disposed gets no further calls, also not later in a raise that is going on.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::SubscriptionLink> link) : _link(std::move(link)) {}
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription() { Dispose(); }

    static Subscription FromAction(std::function<void()> dispose);  // runs `dispose` once, on disposal

    // ---- Ending --------------------------------------------------------------------
    void Dispose();  // nothing when it ended already
    bool IsDisposed() const { return !_link; }
    bool HasEnded() const { return !_link || _link->HasEnded(); }  // disposed, or its source completed
    // Hands the subscription to `owner`, which disposes it when it is destroyed; this one is then
    // empty. A subscription given to a component being destroyed ends at once.
    void AddTo(Component& owner);

private:
    std::shared_ptr<detail::SubscriptionLink> _link;
};

}  // namespace engine::rx
