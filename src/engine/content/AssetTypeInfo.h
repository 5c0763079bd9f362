#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/content/TypeInfo.h"

namespace engine {

class ReadContext;

// A data asset type may check what was read as a whole, and derive what it computes from it, in one
// public `bool Validate(engine::ReadContext&)`: it reports a refusal to the context (whose pointer is at
// the asset's "fields") and returns false, and the file is refused like any other broken one.
template <class T>
concept ValidatedAsset = requires(T& asset, ReadContext& context) {
    { asset.Validate(context) } -> std::same_as<bool>;
};

// What the engine knows of one registered data asset (or record) type at run time: its name in content,
// its field table and how to make a default one. Made by `RegisterAssetType<T>`.
class AssetTypeInfo {
public:
    AssetTypeInfo(std::string name, const std::type_info& type) : _name(std::move(name)), _type(type) {}
    virtual ~AssetTypeInfo() = default;
    AssetTypeInfo(const AssetTypeInfo&) = delete;
    AssetTypeInfo& operator=(const AssetTypeInfo&) = delete;

    const std::string& Name() const { return _name; }     // as written in content
    const std::type_info& Type() const { return _type; }  // the C++ type
    virtual const FieldTable& Fields() const = 0;
    virtual std::shared_ptr<void> Create() const = 0;                    // a default-constructed one
    virtual bool Validate(void* asset, ReadContext& context) const = 0;  // after its fields were read

private:
    std::string _name;
    const std::type_info& _type;
};

template <class T>
class TypedAssetType final : public AssetTypeInfo {
public:
    explicit TypedAssetType(std::string name) : AssetTypeInfo(std::move(name), typeid(T)) {}
    const FieldTable& Fields() const override { return TypeInfoOf<T>(); }
    std::shared_ptr<void> Create() const override { return std::make_shared<T>(); }
    bool Validate(void* asset, ReadContext& context) const override {
        if constexpr (ValidatedAsset<T>) {
            return static_cast<T*>(asset)->Validate(context);
        } else {
            return true;
        }
    }
};

}  // namespace engine
