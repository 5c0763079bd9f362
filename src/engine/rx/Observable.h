#pragma once

#include <functional>
#include <utility>

#include "engine/rx/Subscription.h"

namespace engine::rx {

// The two calls a source makes to one subscriber: values, then at most one completion.
template <class T>
struct Observer {
    std::function<void(const T&)> onNext;  // each value
    std::function<void()> onCompleted;     // once, when no value follows; may be empty
};

// Something to subscribe to: a subject's stream, a broker's stream of one message type, a timer.
// Copies are cheap and name the same source.
template <class T>
class Observable {
public:
    using SubscribeFunction = std::function<Subscription(Observer<T>)>;

    Observable() = default;  // never calls anyone
    explicit Observable(SubscribeFunction subscribe) : _subscribe(std::move(subscribe)) {}

    Subscription Subscribe(std::function<void(const T&)> onNext,
                           std::function<void()> onCompleted = {}) const {
        if (!_subscribe) {
            return {};
        }
        return _subscribe(Observer<T>{std::move(onNext), std::move(onCompleted)});
    }

private:
    SubscribeFunction _subscribe;
};

}  // namespace engine::rx
