#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine::di {

// A type nobody bound was asked for. The message names who asked and for what.
class MissingBinding : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A type was bound a second time in the same container. The message names the type.
class DuplicateBinding : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

std::string ReadableTypeName(const std::type_info& type);  // demangled, for messages

// Single instances by type. A lookup tries this container's own bindings, then its parent's, up the
// chain: a scene's container is a child of the project container, so a scene sees the project's
// services; a child's own binding of a type hides its parent's. Bound instances are not owned (except those
// made by `Emplace`) and must outlive the container; a bound scene object that was destroyed reads as
// unbound.
class Container {
public:
    explicit Container(const Container* parent = nullptr) : _parent(parent) {}
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // ---- Binding ---------------------------------------------------------------------
    template <class T>
    void BindInstance(T& instance);  // resolvable as T
    template <class Interface, class T>
    void Bind(T& instance);  // resolvable as Interface (T derives from it)
    template <class T, class... Args>
    T& Emplace(Args&&... args);  // made, owned and bound as T; freed with the container, last first

    // ---- Lookup ----------------------------------------------------------------------
    template <class T>
    T* TryResolve() const;  // null when neither this container nor a parent binds T
    // Throws MissingBinding naming `requester` and, when given, what it needs the instance for
    // (`need`: "field _saveSystem", "parameter 2 of UnlockableBase::Construct").
    template <class T>
    T& Resolve(std::string_view requester, std::string_view need = {}) const;
    template <class T>
    bool HasOwnBinding() const;  // bound here, not counting the parents

    const Container* Parent() const { return _parent; }

private:
    struct Binding {
        void* instance;                     // a pointer to the bound type, stored untyped
        std::shared_ptr<const bool> alive;  // set for scene objects, which may die first
    };
    struct OwnedBase {
        virtual ~OwnedBase() = default;
    };
    template <class T>
    struct Owned : OwnedBase {
        template <class... Args>
        explicit Owned(Args&&... args) : value(std::forward<Args>(args)...) {}
        T value;
    };

    void Add(const std::type_info& type, void* instance, std::shared_ptr<const bool> alive);
    const Binding* Find(const std::type_info& type) const;  // own bindings, then the parents
    [[noreturn]] void ThrowMissing(const std::type_info& type, std::string_view requester,
                                   std::string_view need) const;

    template <class T>
    static std::shared_ptr<const bool> LivenessOf(T& instance) {
        if constexpr (std::is_polymorphic_v<T>) {
            if (auto* object = dynamic_cast<const Object*>(&instance)) {
                return object->Liveness();
            }
        }
        return nullptr;
    }

    const Container* _parent;
    std::unordered_map<std::type_index, Binding> _bindings;
    std::vector<std::unique_ptr<OwnedBase>> _owned;
};

// ---- Template definitions ----------------------------------------------------------

template <class T>
void Container::BindInstance(T& instance) {
    Bind<T, T>(instance);
}

template <class Interface, class T>
void Container::Bind(T& instance) {
    static_assert(std::is_convertible_v<T*, Interface*>,
                  "Bind<Interface, T> needs T to derive from Interface");
    using Key = std::remove_cv_t<Interface>;
    Interface* asInterface = &instance;
    Add(typeid(Key), const_cast<Key*>(asInterface), LivenessOf(instance));
}

template <class T, class... Args>
T& Container::Emplace(Args&&... args) {
    auto owned = std::make_unique<Owned<T>>(std::forward<Args>(args)...);
    T& value = owned->value;
    BindInstance(value);  // first, so that a duplicate frees the new instance on the way out
    _owned.push_back(std::move(owned));
    return value;
}

template <class T>
T* Container::TryResolve() const {
    const Binding* binding = Find(typeid(std::remove_cv_t<T>));
    return binding ? static_cast<T*>(binding->instance) : nullptr;
}

template <class T>
T& Container::Resolve(std::string_view requester, std::string_view need) const {
    if (T* found = TryResolve<T>()) {
        return *found;
    }
    ThrowMissing(typeid(std::remove_cv_t<T>), requester, need);
}

template <class T>
bool Container::HasOwnBinding() const {
    return _bindings.contains(typeid(std::remove_cv_t<T>));
}

}  // namespace engine::di
