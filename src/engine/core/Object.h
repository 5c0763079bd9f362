#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

// The base of everything that lives in a scene (nodes and components). It carries the one piece of
// shared state a weak handle needs: a liveness flag that outlives the object itself.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t InstanceId() const { return _instanceId; }
    std::shared_ptr<const bool> Liveness() const { return _alive; }

private:
    std::shared_ptr<bool> _alive;
    std::uint64_t _instanceId;
};

// A weak handle to a node, a component or an interface one implements. It reads as null once its
// target has been destroyed, so it may be kept across frames where a raw pointer may not.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target) {
        if (target) {
            _alive = AsObject(target)->Liveness();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _alive(other.Liveness()), _target(other.Unchecked()) {}

    T* Get() const { return _alive && *_alive ? _target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }

    // True while the handle was set and its target has not been destroyed yet.
    bool IsAlive() const { return Get() != nullptr; }

    const std::shared_ptr<const bool>& Liveness() const { return _alive; }
    T* Unchecked() const { return _target; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    static const Object* AsObject(T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return target;
        } else {
            return dynamic_cast<const Object*>(target);
        }
    }

    std::shared_ptr<const bool> _alive;
    T* _target = nullptr;
};

}  // namespace engine
