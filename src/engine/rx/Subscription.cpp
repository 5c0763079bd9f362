/*
 * Implements moving, ending and handing over a subscription. Each path takes the link out of this
 * object, so a repeated call finds nothing left to end.
 */
#include "engine/rx/Subscription.h"

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/rx/SubscriptionKeeper.h"

namespace engine::rx {

namespace {

class ActionLink : public detail::SubscriptionLink {
public:
    explicit ActionLink(std::function<void()> action) : _action(std::move(action)) {}
    void Dispose() override {
        // The field is emptied before the call, so an action that comes back here finds nothing
        // and runs once.
        if (auto action = std::exchange(_action, nullptr)) {
            action();
        }
    }

private:
    std::function<void()> _action;
};

}  // namespace

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    // Without this test a self-move would dispose the very link it is meant to keep.
    if (this != &other) {
        Dispose();
        _link = std::move(other._link);
    }
    return *this;
}

Subscription Subscription::FromAction(std::function<void()> dispose) {
    return Subscription(std::make_shared<ActionLink>(std::move(dispose)));
}

void Subscription::Dispose() {
    // Taken out first: disposing may run code that reaches this subscription again.
    if (const std::shared_ptr<detail::SubscriptionLink> link = std::move(_link)) {
        link->Dispose();
    }
}

void Subscription::AddTo(Component& owner) {
    if (!_link) {
        return;
    }
    if (owner.IsDying()) {
        Dispose();
        return;
    }
    // The move leaves this subscription empty, so its destructor ends nothing.
    owner.GetWorld().Service<SubscriptionKeeper>().Keep(owner, std::move(*this));
}

}  // namespace engine::rx
