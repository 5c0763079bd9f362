#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/AssetLoader.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/ResourcePath.h"

namespace engine {

// A shared, read-only data asset named by resource path. In content: {"asset": "Stats/Main"}, or null
// for none. Reading the reference loads the asset (once, through the cache). An asset that is missing
// or broken fails the reference as a value naming nothing usable, with the asset's own error: a scene
// or template lets the field go, a data asset (or a save record) is refused with it.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::string resourcePath, std::shared_ptr<const T> asset)
        : _path(std::move(resourcePath)), _asset(std::move(asset)) {}

    static ContentResult<AssetRef> Load(std::string resourcePath) {
        auto loaded = LoadAsset<T>(resourcePath);
        if (!loaded) {
            return loaded.Error();
        }
        return AssetRef(std::move(resourcePath), std::move(loaded.Value()));
    }

    const std::string& Path() const { return _path; }
    const T* Get() const { return _asset.get(); }
    const T* operator->() const { return _asset.get(); }
    const T& operator*() const { return *_asset; }
    explicit operator bool() const { return _asset != nullptr; }
    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a._asset == b._asset; }

private:
    std::string _path;
    std::shared_ptr<const T> _asset;
};

template <class T>
struct FieldCodec<AssetRef<T>> {
    static constexpr bool kRemaps = false;
    static bool Read(const nlohmann::json& value, AssetRef<T>& out, ReadContext& context) {
        if (value.is_null()) {
            out = AssetRef<T>();
            return true;
        }
        if (!value.is_object() || value.size() != 1 || !value.contains("asset") ||
            !value.at("asset").is_string()) {
            return context.Expect(R"(an asset reference {"asset": "<resource path>"} or null)", value);
        }
        ReadContext::Scope scope(context, "asset");
        const std::string& path = value.at("asset").get_ref<const std::string&>();
        if (auto file = ResourceFile(path); !file) {
            return context.Fail(file.Error().message + ", got \"" + path + "\"");
        }
        auto loaded = AssetRef<T>::Load(path);
        if (!loaded) {
            return context.FailUnknownValue("expected a loadable asset, but " + loaded.Error().ToString());
        }
        out = std::move(loaded.Value());
        return true;
    }
    static nlohmann::json Write(const AssetRef<T>& value, WriteContext&) {
        return value.Path().empty() ? nlohmann::json(nullptr) : nlohmann::json{{"asset", value.Path()}};
    }
};

}  // namespace engine
