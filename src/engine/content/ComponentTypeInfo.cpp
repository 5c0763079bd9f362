#include "engine/content/ComponentTypeInfo.h"

#include "engine/content/TypeRegistry.h"

namespace engine {

void ComponentTypeInfo::Inject(Component& component, const di::Container& container) const {
    if (HasInjection()) {
        RunInjection(component, container, _name + " on node '" + component.GetNode().Name() + "'");
    }
}

bool ComponentTypeInfo::ReadFields(Component& component, const nlohmann::json& value,
                                   ReadContext& context) const {
    return Fields().ReadObject(Raw(component), value, context, _name, {kTypeKey, kEnabledKey});
}

void ComponentTypeInfo::WriteFields(const Component& component, nlohmann::json& out,
                                    WriteContext& context) const {
    Fields().WriteObject(Raw(component), out, context);
}

void ComponentTypeInfo::CopyFields(const Component& source, Component& target,
                                   const RemapTable& remap) const {
    Fields().CopyObject(Raw(source), Raw(target), remap);
}

const ComponentTypeInfo* FindComponentType(std::string_view name) {
    return TypeRegistry::Instance().FindComponent(name);
}

const ComponentTypeInfo* FindComponentType(const Component& component) {
    return TypeRegistry::Instance().FindComponent(typeid(component));
}

}  // namespace engine
