#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace Ostravine::Lite::AntiPattern {

// A registry of services by the exact type they were registered as, for code that cannot be injected.
// A service registered as its class is not found when asked for by an interface. Services are not
// owned and must outlive their registration. One instance lives for the whole run.
class ServiceLocator {
public:
    static ServiceLocator& Instance();

    // ---- Services ------------------------------------------------------------------
    // The first registration of a type stays; a second one is a warning.
    template <class T>
    void RegisterService(T& service);
    // The service registered as T, or false (and a warning) when there is none.
    template <class T>
    bool TryGetService(T*& service) const;

    // ---- Objects kept across scene loads -------------------------------------------
    void AddToIndestructible(engine::Object& obj);  // once; adding it again changes nothing
    void RemoveFromNonDestroyable(engine::Object& obj);
    bool IsIndestructible(const engine::Object& obj) const;

private:
    void Register(const std::type_info& type, void* service);
    void* Find(const std::type_info& type) const;

    std::unordered_map<std::type_index, void*> _registeredServices;  // type → a T*, stored untyped
    std::vector<engine::Ref<engine::Object>> _indestructibleInstances;
};

template <class T>
void ServiceLocator::RegisterService(T& service) {
    Register(typeid(T), &service);
}

template <class T>
bool ServiceLocator::TryGetService(T*& service) const {
    service = static_cast<T*>(Find(typeid(T)));
    return service != nullptr;
}

}  // namespace Ostravine::Lite::AntiPattern
