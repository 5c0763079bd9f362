#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/content/AssetTypeInfo.h"
#include "engine/content/ComponentTypeInfo.h"

namespace engine {

// Every component and data asset type content may name, registered once by name.
//
// Registering: `RegisterComponentType<T>("Name")` / `RegisterAssetType<T>("Name")`. Registering the
// same type under the same name again does nothing, so a type may be registered both by a static
// initialiser and explicitly. Two types under one name, or one type under two names, is a programming
// error and throws std::logic_error.
//
// A registered component type is default-constructible, and its constructor leaves its node and world
// alone: a loaded template keeps its components as instances on no node.
//
// Static libraries: the linker leaves out an object file nothing refers to, and with it any static
// `ComponentRegistration` it holds. So the game registers explicitly: each game folder has one
// `Register<Folder>Types()` function listing its types, and the game's start-up calls them all before it
// loads content. A static `ComponentRegistration` is fine inside an executable's own sources or a test.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    // ---- Registering ---------------------------------------------------------------
    const ComponentTypeInfo& AddComponent(std::unique_ptr<ComponentTypeInfo> info);
    const AssetTypeInfo& AddAsset(std::unique_ptr<AssetTypeInfo> info);

    // ---- Lookup --------------------------------------------------------------------
    const ComponentTypeInfo* FindComponent(std::string_view name) const;
    const ComponentTypeInfo* FindComponent(const std::type_info& type) const;
    const AssetTypeInfo* FindAsset(std::string_view name) const;
    const AssetTypeInfo* FindAsset(const std::type_info& type) const;

private:
    template <class Info>
    struct Table {
        std::map<std::string, std::unique_ptr<Info>, std::less<>> byName;
        std::unordered_map<std::type_index, const Info*> byType;
    };
    template <class Info>
    static const Info& Add(Table<Info>& table, std::unique_ptr<Info> info, const char* kind);

    Table<ComponentTypeInfo> _components;
    Table<AssetTypeInfo> _assets;
};

// ---- Registration calls ---------------------------------------------------------------

template <class T>
const ComponentTypeInfo& RegisterComponentType(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "RegisterComponentType needs a Component type");
    return TypeRegistry::Instance().AddComponent(std::make_unique<TypedComponentType<T>>(std::move(name)));
}

template <class T>
const AssetTypeInfo& RegisterAssetType(std::string name) {
    static_assert(DescribedRecord<T>, "RegisterAssetType needs a type with a static Describe");
    return TypeRegistry::Instance().AddAsset(std::make_unique<TypedAssetType<T>>(std::move(name)));
}

inline const AssetTypeInfo* FindAssetType(std::string_view name) {
    return TypeRegistry::Instance().FindAsset(name);
}

template <class T>
const AssetTypeInfo* FindAssetType() {
    return TypeRegistry::Instance().FindAsset(typeid(T));
}

// Registers T from a static initialiser: `static const engine::ComponentRegistration<Foo> kFoo("Foo");`
// (see the note on static libraries above).
template <class T>
struct ComponentRegistration {
    explicit ComponentRegistration(std::string name) { RegisterComponentType<T>(std::move(name)); }
};

template <class T>
struct AssetRegistration {
    explicit AssetRegistration(std::string name) { RegisterAssetType<T>(std::move(name)); }
};

}  // namespace engine
