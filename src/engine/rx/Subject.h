#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/rx/Observable.h"
#include "engine/rx/Subscription.h"

namespace engine::rx {

namespace detail {

template <class T>
class SubjectState;

// One subscriber of a subject. Its callbacks are freed when it is disposed, or, when that happens
// during one of its own calls, right after that call returns.
template <class T>
class SubjectEntry : public SubscriptionLink {
public:
    SubjectEntry(Observer<T> observer, std::weak_ptr<SubjectState<T>> subject)
        : observer(std::move(observer)), subject(std::move(subject)) {}

    void Dispose() override {
        if (!active) {
            return;
        }
        active = false;
        if (const auto state = subject.lock()) {
            state->Remove(this);
        }
        ReleaseIfIdle();
    }

    bool HasEnded() const override { return !active; }

    void ReleaseIfIdle() {
        if (calling == 0 && !active) {
            Observer<T> released = std::move(observer);  // freed here, after the fields are consistent
            observer = {};
        }
    }

    Observer<T> observer;
    std::weak_ptr<SubjectState<T>> subject;
    bool active = true;
    int calling = 0;  // calls of this subscriber on the stack now
};

template <class T>
class CallScope {
public:
    explicit CallScope(SubjectEntry<T>& entry) : _entry(entry) { ++_entry.calling; }
    ~CallScope() {
        --_entry.calling;
        _entry.ReleaseIfIdle();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    SubjectEntry<T>& _entry;
};

// The subscribers of a subject, held copy-on-write: a raise walks the list as it stood when it began
// (so subscribers added during it wait for the next) and skips those disposed meanwhile.
template <class T>
class SubjectState {
public:
    using Entry = SubjectEntry<T>;
    using List = std::vector<std::shared_ptr<Entry>>;

    static Subscription Subscribe(const std::shared_ptr<SubjectState>& self, Observer<T> observer) {
        if (self->_completed) {
            if (observer.onCompleted) {
                observer.onCompleted();
            }
            return {};
        }
        auto entry = std::make_shared<Entry>(std::move(observer), self);
        auto next = std::make_shared<List>(*self->_list);
        next->push_back(entry);
        self->_list = std::move(next);
        return Subscription(std::move(entry));
    }

    void Remove(const Entry* entry) {
        auto next = std::make_shared<List>(*_list);
        std::erase_if(*next, [entry](const std::shared_ptr<Entry>& held) { return held.get() == entry; });
        _list = std::move(next);
    }

    void Next(const T& value) const {
        const std::shared_ptr<const List> snapshot = _list;
        for (const std::shared_ptr<Entry>& entry : *snapshot) {
            if (entry->active && entry->observer.onNext) {
                const CallScope<T> scope(*entry);
                entry->observer.onNext(value);
            }
        }
    }

    void Complete() {
        if (_completed) {
            return;
        }
        _completed = true;
        const std::shared_ptr<const List> snapshot = std::exchange(_list, std::make_shared<const List>());
        for (const std::shared_ptr<Entry>& entry : *snapshot) {
            if (!entry->active) {
                continue;
            }
            entry->active = false;
            const CallScope<T> scope(*entry);
            if (entry->observer.onCompleted) {
                entry->observer.onCompleted();
            }
        }
    }

    std::size_t Count() const { return _list->size(); }
    bool IsCompleted() const { return _completed; }

private:
    std::shared_ptr<const List> _list = std::make_shared<const List>();
    bool _completed = false;
};

}  // namespace detail

// A source that game code raises by hand: `OnNext` calls every subscriber in subscription order
// before it returns. Subscribing or disposing during a raise is safe: a subscriber added then waits
// for the next raise, one disposed then is not called again. After `OnCompleted` no value follows,
// and a late subscriber is told it completed at once. Destroying the subject drops its subscribers
// without completing them.
template <class T>
class Subject {
public:
    Subject() : _state(std::make_shared<detail::SubjectState<T>>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    // ---- Subscribing ---------------------------------------------------------------
    Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) {
        return detail::SubjectState<T>::Subscribe(_state, {std::move(onNext), std::move(onCompleted)});
    }
    Observable<T> AsObservable() const;  // subscribes here while this subject lives

    // ---- Raising -------------------------------------------------------------------
    void OnNext(const T& value) {
        const auto state = _state;  // a subscriber may destroy this subject
        state->Next(value);
    }
    void OnCompleted() {
        const auto state = _state;
        state->Complete();
    }

    // ---- Reading -------------------------------------------------------------------
    std::size_t ObserverCount() const { return _state->Count(); }
    bool HasObservers() const { return ObserverCount() > 0; }
    bool IsCompleted() const { return _state->IsCompleted(); }

private:
    std::shared_ptr<detail::SubjectState<T>> _state;
};

template <class T>
Observable<T> Subject<T>::AsObservable() const {
    return Observable<T>([weak = std::weak_ptr(_state)](Observer<T> observer) -> Subscription {
        if (const auto state = weak.lock()) {
            return detail::SubjectState<T>::Subscribe(state, std::move(observer));
        }
        return {};
    });
}

}  // namespace engine::rx
