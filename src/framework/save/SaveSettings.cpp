#include "framework/save/SaveSettings.h"

#include <filesystem>
#include <memory>

#include "engine/content/AssetLoader.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Log.h"

namespace Ostravine::Lite::Utils {
namespace {

std::shared_ptr<const SaveSettings> Load() {
    engine::RegisterAssetType<SaveSettings>("SaveSettings");
    auto loaded = engine::LoadAsset<SaveSettings>(SaveSettings::kResourcePath);
    if (loaded) {
        return loaded.Value();
    }
    engine::LogError("OSTRAVINE LITE: " + loaded.Error().ToString() + "; using empty save settings");
    return std::make_shared<const SaveSettings>();
}

}  // namespace

const SaveSettings& SaveSettings::Get() {
    // Read again only when the content has been pointed at another root since (tools and tests do),
    // so settings missing from one tree are not taken for those of the next.
    static std::filesystem::path loadedFrom;
    static std::shared_ptr<const SaveSettings> settings;
    if (!settings || loadedFrom != engine::AssetsRoot()) {
        settings = Load();
        loadedFrom = engine::AssetsRoot();
    }
    return *settings;
}

}  // namespace Ostravine::Lite::Utils
