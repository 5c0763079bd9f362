/*
 * Reaches scene and world through the owning node, so those calls need a component already
 * attached to one, as does a SetEnabled that changes the flag.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {

Scene& Component::GetScene() const {
    return _node->GetScene();
}

World& Component::GetWorld() const {
    return _node->GetWorld();
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates with malloc, hence std::free; on failure the mangled name is
    // returned.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

void LogicComponent::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    // Stored first, so IsActiveAndEnabled already sees the new value during the refresh.
    _enabled = enabled;
    GetWorld().RefreshActivation(*this);
}

bool LogicComponent::IsActiveAndEnabled() const {
    return _enabled && GetNode().IsActiveInTree() && !IsDying();
}

}  // namespace engine
