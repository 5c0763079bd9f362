#include "framework/save/SaveSettings.h"

#include <memory>

#include "engine/content/AssetLoader.h"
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
    static const std::shared_ptr<const SaveSettings> settings = Load();
    return *settings;
}

}  // namespace Ostravine::Lite::Utils
