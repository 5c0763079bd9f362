#include "framework/services/BuildNumberContainer.h"

#include <filesystem>

#include "engine/content/AssetLoader.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Log.h"

namespace Ostravine::Lite::Utils {

const BuildNumberContainer& BuildNumberContainer::Instance() {
    // Read again only when the content has been pointed at other roots since (tools and tests do),
    // so a tree without the number does not hide the number of the next.
    static std::filesystem::path loadedFrom;
    static std::filesystem::path generatedFrom;
    static std::shared_ptr<const BuildNumberContainer> instance;
    if (!instance || loadedFrom != engine::AssetsRoot() || generatedFrom != engine::GeneratedAssetsRoot()) {
        instance = Load();
        loadedFrom = engine::AssetsRoot();
        generatedFrom = engine::GeneratedAssetsRoot();
    }
    return *instance;
}

std::shared_ptr<const BuildNumberContainer> BuildNumberContainer::Load() {
    engine::RegisterAssetType<BuildNumberContainer>("BuildNumberContainer");
    auto file = engine::ResourceFile(kResourcePath);
    if (std::error_code error; file && std::filesystem::exists(file.Value(), error)) {
        auto loaded = engine::LoadAsset<BuildNumberContainer>(kResourcePath);
        if (loaded) {
            return loaded.Value();
        }
        engine::LogError("OSTRAVINE LITE: " + loaded.Error().ToString());
    }
    engine::Log("OSTRAVINE LITE: There's no build number container. Creating a new one.");
    return std::make_shared<const BuildNumberContainer>();
}

}  // namespace Ostravine::Lite::Utils
