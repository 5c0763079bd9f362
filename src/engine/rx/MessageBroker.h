#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

namespace engine::rx {

// Messages by type: `Publish<T>` hands a value to every current receiver of `T`, synchronously and
// in subscription order; a message nobody receives yet is not kept. Each world has a default
// broker, `world.Service<MessageBroker>()` (or `MessageBroker::Default()` for the running world);
// standalone brokers work the same. It has no frame step.
class MessageBroker : public WorldService {
public:
    MessageBroker() = default;
    explicit MessageBroker(World& /*world*/) {}
    MessageBroker(const MessageBroker&) = delete;
    MessageBroker& operator=(const MessageBroker&) = delete;

    static MessageBroker& Default();  // the running world's; without a world, one for the process

    // ---- Messages ------------------------------------------------------------------
    template <class T>
    void Publish(const T& message);
    template <class T>
    Observable<T> Receive();  // the stream of `T` messages published from subscription on

private:
    template <class T>
    Subject<T>* Find() const;

    std::unordered_map<std::type_index, std::shared_ptr<void>> _subjects;  // a Subject<T> per type
};

template <class T>
Subject<T>* MessageBroker::Find() const {
    const auto found = _subjects.find(std::type_index(typeid(T)));
    return found == _subjects.end() ? nullptr : static_cast<Subject<T>*>(found->second.get());
}

template <class T>
void MessageBroker::Publish(const T& message) {
    // Subjects are never removed and live on the heap: a receiver may subscribe to other types
    // (growing the map) while this one raises.
    if (Subject<T>* subject = Find<T>()) {
        subject->OnNext(message);
    }
}

template <class T>
Observable<T> MessageBroker::Receive() {
    Subject<T>* subject = Find<T>();
    if (!subject) {
        auto made = std::make_shared<Subject<T>>();
        subject = made.get();
        _subjects.emplace(std::type_index(typeid(T)), std::move(made));
    }
    return subject->AsObservable();
}

}  // namespace engine::rx
