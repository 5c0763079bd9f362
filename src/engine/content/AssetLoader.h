#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/content/AssetCache.h"
#include "engine/content/ContentResult.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

// ---- Data assets ------------------------------------------------------------------------
// A data asset file is {"kind": "asset", "type": "<registered name>", "fields": {...}}.

// The asset at `resourcePath`, loaded once and shared. T must be registered with RegisterAssetType.
template <class T>
ContentResult<std::shared_ptr<const T>> LoadAsset(std::string_view resourcePath) {
    const AssetTypeInfo* type = FindAssetType<T>();
    if (!type) {
        return ContentError{std::string(resourcePath), "",
                            "expected a registered asset type, but " + ReadableName(typeid(T)) + " is not"};
    }
    auto loaded = AssetCache::Instance().Load(*type, resourcePath);
    if (!loaded) {
        return loaded.Error();
    }
    return std::static_pointer_cast<const T>(loaded.Value());
}

// The whole asset file for `asset`, as `LoadAsset` reads it back.
template <class T>
ContentResult<nlohmann::json> WriteAsset(const T& asset) {
    const AssetTypeInfo* type = FindAssetType<T>();
    if (!type) {
        return ContentError{ReadableName(typeid(T)), "", "expected a registered asset type"};
    }
    nlohmann::json fields = nlohmann::json::object();
    WriteContext context;
    type->Fields().WriteObject(&asset, fields, context);
    return nlohmann::json{{"kind", "asset"}, {"type", type->Name()}, {"fields", std::move(fields)}};
}

inline void ClearAssetCache() {
    AssetCache::Instance().Clear();
}

// ---- Records ------------------------------------------------------------------------------
// Any type with a static Describe, registered or not, as a JSON object of its fields. The save store
// keeps its records this way.

template <class T>
nlohmann::json WriteRecord(const T& record) {
    static_assert(DescribedRecord<T>, "WriteRecord needs a type with a static Describe");
    nlohmann::json out = nlohmann::json::object();
    WriteContext context;
    TypeInfoOf<T>().WriteObject(&record, out, context);
    return out;
}

// Reads `value` into `record`; fields absent from `value` keep their value. On failure `record` is
// unchanged. `source` names where the JSON came from, for the error.
template <class T>
ContentStatus ReadRecord(const nlohmann::json& value, T& record, std::string source) {
    static_assert(DescribedRecord<T>, "ReadRecord needs a type with a static Describe");
    ReadContext context(std::move(source));
    T read = record;
    if (!TypeInfoOf<T>().ReadObject(&read, value, context, ReadableName(typeid(T)))) {
        return context.Error();
    }
    record = std::move(read);
    return {};
}

}  // namespace engine
