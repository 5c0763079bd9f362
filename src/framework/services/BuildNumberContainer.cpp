#include "framework/services/BuildNumberContainer.h"

#include <filesystem>

#include "engine/content/AssetLoader.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Log.h"

namespace Ostravine::Lite::Utils {

const BuildNumberContainer& BuildNumberContainer::Instance() {
    static const std::shared_ptr<const BuildNumberContainer> instance = Load();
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
