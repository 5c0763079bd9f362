#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {

// What the engine knows of one registered component type at run time: its name in content, its field
// table, how to make one and how to inject it. Made by `RegisterComponentType<T>`.
class ComponentTypeInfo {
public:
    ComponentTypeInfo(std::string name, const std::type_info& type) : _name(std::move(name)), _type(type) {}
    virtual ~ComponentTypeInfo() = default;
    ComponentTypeInfo(const ComponentTypeInfo&) = delete;
    ComponentTypeInfo& operator=(const ComponentTypeInfo&) = delete;

    // Members of a component's JSON object that are not fields: its type name and its enabled flag.
    static constexpr std::string_view kTypeKey = "type";
    static constexpr std::string_view kEnabledKey = "enabled";

    // ---- Identity ------------------------------------------------------------------
    const std::string& Name() const { return _name; }     // as written in content
    const std::type_info& Type() const { return _type; }  // the C++ type
    bool IsLogic() const { return _logic; }               // derives from LogicComponent (has an enabled flag)

    // ---- Injection -----------------------------------------------------------------
    virtual bool HasInjection() const = 0;  // described an injected field or a Construct, at any level
    virtual bool IsRegistry() const = 0;    // injected before the other components of its scene
    // Sets the injected fields to instances bound in `container` and checks that every Construct's
    // arguments are bound. Throws di::MissingBinding naming the component, its node, the missing type
    // and the field or parameter. Does nothing for a type without injection.
    void InjectFields(Component& component, const di::Container& container) const;
    // Calls every level's Construct, base first, with instances bound in `container`; throws as above.
    void Construct(Component& component, const di::Container& container) const;
    void Inject(Component& component, const di::Container& container) const;  // both, in that order

    // ---- Fields --------------------------------------------------------------------
    virtual const FieldTable& Fields() const = 0;
    bool ReadFields(Component& component, const nlohmann::json& value, ReadContext& context) const;
    void WriteFields(const Component& component, nlohmann::json& out, WriteContext& context) const;
    void CopyFields(const Component& source, Component& target, const RemapTable& remap) const;
    bool HearsFieldWrites() const { return _hearsFieldWrites; }  // overrides OnFieldWritten
    void NotifyFieldsWritten(Component& component) const;        // OnFieldWritten for every described field

    // ---- Wired calls ---------------------------------------------------------------
    virtual const OperationTable& Operations() const = 0;  // what calls wired in content may make
    // Every call wired into the component's events, with the field holding it, in field order.
    std::vector<std::pair<const FieldBase*, const Call*>> WiredCalls(const Component& component) const;
    // As WriteFields, leaving out the fields that hold wired calls.
    void WriteValueFields(const Component& component, nlohmann::json& out, WriteContext& context) const;

    // ---- Making --------------------------------------------------------------------
    virtual Component& AddTo(Node& node) const = 0;                 // a default one on `node`
    virtual std::unique_ptr<Component> CreateDetached() const = 0;  // one on no node, to hold loaded values

protected:
    virtual void* Raw(Component& component) const = 0;  // the component as a pointer to its own type
    virtual const void* Raw(const Component& component) const = 0;
    virtual void RunFieldInjection(Component& component, const di::Container& container,
                                   std::string_view requester) const = 0;
    virtual void RunConstructs(Component& component, const di::Container& container,
                               std::string_view requester) const = 0;
    bool _logic = false;
    bool _hearsFieldWrites = false;

private:
    std::string _name;
    const std::type_info& _type;
};

const ComponentTypeInfo* FindComponentType(std::string_view name);  // null when nothing is registered so
const ComponentTypeInfo* FindComponentType(
    const Component& component);  // by dynamic type; null when unregistered

// The runtime information of a component type T, backed by T's described table.
template <class T>
class TypedComponentType final : public ComponentTypeInfo {
public:
    explicit TypedComponentType(std::string name) : ComponentTypeInfo(std::move(name), typeid(T)) {
        _logic = std::is_base_of_v<LogicComponent, T>;
        // An inherited member keeps the class that declared it in its type, as in PhasesOf.
        _hearsFieldWrites =
            !std::is_same_v<decltype(&T::OnFieldWritten), void (Component::*)(std::string_view)>;
    }

    bool HasInjection() const override { return TypeInfoOf<T>().HasInjection(); }
    bool IsRegistry() const override { return TypeInfoOf<T>().IsRegistry(); }
    const FieldTable& Fields() const override { return TypeInfoOf<T>(); }
    const OperationTable& Operations() const override { return TypeInfoOf<T>().Operations(); }
    Component& AddTo(Node& node) const override { return node.AddComponent<T>(); }
    std::unique_ptr<Component> CreateDetached() const override { return std::make_unique<T>(); }

protected:
    void* Raw(Component& component) const override { return static_cast<T*>(&component); }
    const void* Raw(const Component& component) const override { return static_cast<const T*>(&component); }
    void RunFieldInjection(Component& component, const di::Container& container,
                           std::string_view requester) const override {
        TypeInfoOf<T>().InjectFields(static_cast<T&>(component), container, requester);
    }
    void RunConstructs(Component& component, const di::Container& container,
                       std::string_view requester) const override {
        TypeInfoOf<T>().Construct(static_cast<T&>(component), container, requester);
    }
};

}  // namespace engine
