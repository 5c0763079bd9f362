/*
 * Moves data between a live component and its JSON, its copy or its injected dependencies, going
 * through the described table of its registered type. The steps common to all types are here,
 * while virtual hooks supply what depends on the C++ type: Raw gives the pointer the field table
 * works on, and the Run functions do the injecting. Callers get the type object from
 * FindComponentType, by content name or from the component itself, and null means it is not
 * registered.
 */
#include "engine/content/ComponentTypeInfo.h"

#include "engine/content/Call.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

namespace {

std::string Requester(const std::string& type, const Component& component) {
    return type + " on node '" + component.GetNode().Name() + "'";
}

}  // namespace

void ComponentTypeInfo::InjectFields(Component& component, const di::Container& container) const {
    if (HasInjection()) {
        RunFieldInjection(component, container, Requester(_name, component));
    }
}

void ComponentTypeInfo::Construct(Component& component, const di::Container& container) const {
    if (HasInjection()) {
        RunConstructs(component, container, Requester(_name, component));
    }
}

// A missing binding throws out of the first step, so no Construct runs on a component whose fields
// could not be injected.
void ComponentTypeInfo::Inject(Component& component, const di::Container& container) const {
    InjectFields(component, container);
    Construct(component, container);
}

bool ComponentTypeInfo::ReadFields(Component& component, const nlohmann::json& value,
                                   ReadContext& context) const {
    return Fields().ReadObject(Raw(component), value, context, _name, {kTypeKey, kEnabledKey});
}

void ComponentTypeInfo::WriteFields(const Component& component, nlohmann::json& out,
                                    WriteContext& context) const {
    Fields().WriteObject(Raw(component), out, context);
}

// Both components must be of this type, since Raw casts each of them without a check.
void ComponentTypeInfo::CopyFields(const Component& source, Component& target,
                                   const RemapTable& remap) const {
    Fields().CopyObject(Raw(source), Raw(target), remap);
}

std::vector<std::pair<const FieldBase*, const Call*>> ComponentTypeInfo::WiredCalls(
    const Component& component) const {
    std::vector<std::pair<const FieldBase*, const Call*>> calls;
    for (std::size_t i = 0; i < Fields().FieldCount(); ++i) {
        const FieldBase& field = Fields().FieldAt(i);
        if (const std::vector<Call>* wired = field.WiredCalls(Raw(component))) {
            for (const Call& call : *wired) {
                // The pair keeps the address of a Call inside the field's vector, so changing that
                // vector can leave it dangling.
                calls.emplace_back(&field, &call);
            }
        }
    }
    return calls;
}

void ComponentTypeInfo::WriteValueFields(const Component& component, nlohmann::json& out,
                                         WriteContext& context) const {
    for (std::size_t i = 0; i < Fields().FieldCount(); ++i) {
        const FieldBase& field = Fields().FieldAt(i);
        // The pointer is tested, not the size, so a field that returns an empty list is left out
        // too.
        if (!field.WiredCalls(Raw(component))) {
            out[field.Name()] = field.Write(Raw(component), context);
        }
    }
}

void ComponentTypeInfo::NotifyFieldsWritten(Component& component) const {
    const FieldTable& fields = Fields();
    for (std::size_t i = 0; i < fields.FieldCount(); ++i) {
        component.OnFieldWritten(fields.FieldAt(i).Name());
    }
}

const ComponentTypeInfo* FindComponentType(std::string_view name) {
    return TypeRegistry::Instance().FindComponent(name);
}

const ComponentTypeInfo* FindComponentType(const Component& component) {
    return TypeRegistry::Instance().FindComponent(typeid(component));
}

}  // namespace engine
