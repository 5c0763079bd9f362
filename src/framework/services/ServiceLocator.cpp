/*
 * Keeps two independent records for the whole run: service pointers looked up by type, and a list
 * of objects marked to survive scene loads. The typed templates in the header go through
 * `Register` and `Find`, which see only untyped pointers.
 */
#include "framework/services/ServiceLocator.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/core/Log.h"

namespace Ostravine::Lite::AntiPattern {

ServiceLocator& ServiceLocator::Instance() {
    static ServiceLocator instance;
    return instance;
}

void ServiceLocator::Register(const std::type_info& type, void* service) {
    // The pointer already stored is kept, so earlier callers and later ones get the same service.
    if (!_registeredServices.try_emplace(type, service).second) {
        engine::LogWarning("Service of type " + engine::ReadableName(type) + " already registered!");
    }
}

void* ServiceLocator::Find(const std::type_info& type) const {
    const auto found = _registeredServices.find(type);
    if (found == _registeredServices.end()) {
        engine::LogWarning("Service of type " + engine::ReadableName(type) + " not found!");
        return nullptr;
    }
    // Casting this back to `T*` is valid because the key is the very type it was stored under.
    return found->second;
}

void ServiceLocator::AddToIndestructible(engine::Object& obj) {
    if (!IsIndestructible(obj)) {
        _indestructibleInstances.emplace_back(&obj);
    }
}

void ServiceLocator::RemoveFromNonDestroyable(engine::Object& obj) {
    // Also sweeps out references whose objects are already gone, which would otherwise pile up in
    // the list.
    std::erase_if(_indestructibleInstances,
                  [&obj](const engine::Ref<engine::Object>& each) { return each.Get() == &obj || !each; });
}

bool ServiceLocator::IsIndestructible(const engine::Object& obj) const {
    return std::any_of(_indestructibleInstances.begin(), _indestructibleInstances.end(),
                       [&obj](const engine::Ref<engine::Object>& each) { return each.Get() == &obj; });
}

}  // namespace Ostravine::Lite::AntiPattern
