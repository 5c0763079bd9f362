#include "engine/di/InjectionPass.h"

#include <exception>

#include "engine/content/ComponentTypeInfo.h"
#include "engine/core/Log.h"

namespace engine::di {

namespace {

struct Target {
    Ref<Component> component;
    const ComponentTypeInfo* type;
};

void InjectOne(const Target& target, const Container& container) {
    Component* component = target.component.Get();
    if (!component) {
        return;  // destroyed by an earlier Construct of this pass
    }
    try {
        target.type->Inject(*component, container);
    } catch (const std::exception& error) {
        LogError("di: injecting " + target.type->Name() + " on '" + component->GetNode().Name() +
                 "' failed: " + error.what());
    }
}

}  // namespace

void CollectComponents(Node& root, std::vector<Ref<Component>>& out) {
    for (std::size_t i = 0; i < root.ComponentCount(); ++i) {
        out.emplace_back(root.ComponentAt(i));
    }
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        CollectComponents(root.ChildAt(i), out);
    }
}

void InjectComponents(const std::vector<Ref<Component>>& components, const Container& container) {
    // Registries first: others register with them from their own Construct.
    std::vector<Target> registries;
    std::vector<Target> others;
    for (const Ref<Component>& component : components) {
        const ComponentTypeInfo* type = component ? FindComponentType(*component) : nullptr;
        if (type && type->HasInjection()) {
            (type->IsRegistry() ? registries : others).push_back({component, type});
        }
    }
    for (const Target& target : registries) {
        InjectOne(target, container);
    }
    for (const Target& target : others) {
        InjectOne(target, container);
    }
}

}  // namespace engine::di
