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

// Runs one step of a component's injection; false (logged) when it failed. A component destroyed by
// an earlier Construct of the pass counts as failed and is skipped.
template <class Step>
bool TryStep(const Target& target, Step step) {
    Component* component = target.component.Get();
    if (!component) {
        return false;
    }
    try {
        step(*component);
        return true;
    } catch (const std::exception& error) {
        LogError("di: injecting " + target.type->Name() + " on '" + component->GetNode().Name() +
                 "' failed: " + error.what());
        return false;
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
    // Every injected field of the pass before any Construct, so that a Construct calling another
    // component finds that one's fields set. A component missing a binding gets no Construct at all.
    std::vector<Target> ready;
    ready.reserve(registries.size() + others.size());
    for (const std::vector<Target>* group : {&registries, &others}) {
        for (const Target& target : *group) {
            if (TryStep(target, [&](Component& c) { target.type->InjectFields(c, container); })) {
                ready.push_back(target);
            }
        }
    }
    for (const Target& target : ready) {
        TryStep(target, [&](Component& c) { target.type->Construct(c, container); });
    }
}

}  // namespace engine::di
