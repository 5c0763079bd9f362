/*
 * Turns a resource path into a shared, read-only asset. Load resolves the path to a file and
 * answers from the cache if it can; otherwise Read parses and checks the JSON, and only a success
 * is kept. The resolved file is the key throughout, so paths that resolve alike share one asset.
 */
#include "engine/content/AssetCache.h"

#include "engine/content/ReadContext.h"
#include "engine/content/ResourcePath.h"

namespace engine {

AssetCache& AssetCache::Instance() {
    static AssetCache cache;
    return cache;
}

void AssetCache::Clear() {
    _assets.clear();
}

ContentResult<std::shared_ptr<const void>> AssetCache::Load(const AssetTypeInfo& type,
                                                            std::string_view resourcePath) {
    auto file = ResourceFile(resourcePath);
    if (!file) {
        return file.Error();
    }
    const std::string key = file.Value().string();
    if (auto found = _assets.find(key); found != _assets.end()) {
        // Descriptors are compared by address. The asset leaves here as a void pointer that the
        // caller casts, so a mismatch must stop here.
        if (found->second.type != &type) {
            return ContentError{key, "/type",
                                "expected a " + type.Name() + " asset, got a " + found->second.type->Name()};
        }
        return found->second.asset;
    }
    if (_loading.contains(key)) {
        return ContentError{key, "",
                            "expected no cycle of asset references, but this asset refers back to itself"};
    }
    // Reading fields can re-enter Load through an AssetRef. If A refers to B and B to A, the
    // second request for A finds this mark and fails instead of recursing endlessly.
    _loading.insert(key);
    auto read = Read(type, key);
    _loading.erase(key);
    if (read) {
        _assets.emplace(key, Entry{read.Value(), &type});
    }
    return read;
}

ContentResult<std::shared_ptr<const void>> AssetCache::Read(const AssetTypeInfo& type,
                                                            const std::string& file) {
    auto document = ReadJsonFile(file);
    if (!document) {
        return document.Error();
    }
    const nlohmann::json& json = document.Value();
    ReadContext context(file);
    if (!ExpectDocument(json, "asset", {"type", "fields"}, context)) {
        return context.Error();
    }
    auto typeName = json.find("type");
    if (typeName == json.end() || *typeName != type.Name()) {
        ReadContext::Scope scope(context, "type");
        context.Fail("expected \"" + type.Name() + "\", got " +
                     (typeName == json.end() ? "nothing" : typeName->dump()));
        return context.Error();
    }
    std::shared_ptr<void> asset = type.Create();
    if (auto fields = json.find("fields"); fields != json.end()) {
        ReadContext::Scope scope(context, "fields");
        if (!type.Fields().ReadObject(asset.get(), *fields, context, type.Name())) {
            return context.Error();
        }
    }
    // Runs even when "fields" is absent, so an asset made of defaults alone is checked too.
    ReadContext::Scope scope(context, "fields");
    if (!type.Validate(asset.get(), context)) {
        return context.Error();
    }
    return std::shared_ptr<const void>(std::move(asset));
}

}  // namespace engine
