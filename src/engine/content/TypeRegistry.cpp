/*
 * Keeps one table for components and one for assets, each searchable by content name and by C++
 * type. Both public adders go through one template, which rejects conflicts before it stores
 * anything. The name map owns each description and the type map only points at it, so the two must
 * change together. A failed lookup gives null, while a conflicting registration throws.
 */
#include "engine/content/TypeRegistry.h"

#include <stdexcept>

namespace engine {

namespace {

// A component's own JSON object also holds its type name and enabled flag, so no field may take those.
void CheckFieldNames(const ComponentTypeInfo& info) {
    for (std::string_view reserved : {ComponentTypeInfo::kTypeKey, ComponentTypeInfo::kEnabledKey}) {
        if (info.Fields().FindField(reserved)) {
            throw std::logic_error("content: component type " + info.Name() + " describes a field named '" +
                                   std::string(reserved) + "', which content uses for itself");
        }
    }
}

// Lets Add make the same call for either kind; asset types reserve no names here.
void CheckFieldNames(const AssetTypeInfo&) {}

}  // namespace

TypeRegistry& TypeRegistry::Instance() {
    // Built on the first call, so a static initialiser in another source file can register before
    // main.
    static TypeRegistry registry;
    return registry;
}

template <class Info>
const Info& TypeRegistry::Add(Table<Info>& table, std::unique_ptr<Info> info, const char* kind) {
    auto byName = table.byName.find(info->Name());
    auto byType = table.byType.find(info->Type());
    // A repeat returns the stored entry and frees the new info. With Foo stored as "Foo", adding
    // Foo as "Bar" gets past this test and the name test, then throws at the type test.
    if (byName != table.byName.end() && byName->second->Type() == info->Type()) {
        return *byName->second;
    }
    if (byName != table.byName.end()) {
        throw std::logic_error(std::string("content: the ") + kind + " type name '" + info->Name() +
                               "' is taken by " + ReadableName(byName->second->Type()) + ", so " +
                               ReadableName(info->Type()) + " cannot have it");
    }
    if (byType != table.byType.end()) {
        throw std::logic_error("content: " + ReadableName(info->Type()) + " is registered as '" +
                               byType->second->Name() + "' and cannot also be '" + info->Name() + "'");
    }
    CheckFieldNames(*info);
    // Taken before info is moved from below; the object itself stays put, so this reference and
    // the pointer in byType remain valid.
    const Info& added = *info;
    table.byType.emplace(info->Type(), info.get());
    table.byName.emplace(info->Name(), std::move(info));
    return added;
}

const ComponentTypeInfo& TypeRegistry::AddComponent(std::unique_ptr<ComponentTypeInfo> info) {
    return Add(_components, std::move(info), "component");
}

const AssetTypeInfo& TypeRegistry::AddAsset(std::unique_ptr<AssetTypeInfo> info) {
    return Add(_assets, std::move(info), "asset");
}

const ComponentTypeInfo* TypeRegistry::FindComponent(std::string_view name) const {
    auto found = _components.byName.find(name);
    return found == _components.byName.end() ? nullptr : found->second.get();
}

const ComponentTypeInfo* TypeRegistry::FindComponent(const std::type_info& type) const {
    auto found = _components.byType.find(type);
    return found == _components.byType.end() ? nullptr : found->second;
}

const AssetTypeInfo* TypeRegistry::FindAsset(std::string_view name) const {
    auto found = _assets.byName.find(name);
    return found == _assets.byName.end() ? nullptr : found->second.get();
}

const AssetTypeInfo* TypeRegistry::FindAsset(const std::type_info& type) const {
    auto found = _assets.byType.find(type);
    return found == _assets.byType.end() ? nullptr : found->second;
}

}  // namespace engine
