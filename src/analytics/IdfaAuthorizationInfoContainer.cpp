/*
 * Holds the tracking-permission text and the ad network ids, taken from a settings asset or from
 * the defaults the constructor sets. Instance keeps what Load returned for the current assets
 * root, and Load answers with defaults when the asset is missing or does not load.
 */
#include "analytics/IdfaAuthorizationInfoContainer.h"

#include <algorithm>
#include <filesystem>

#include "engine/content/AssetLoader.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Log.h"

namespace Ostravine::Analytics::IdfaAuthorization {

IdfaAuthorizationInfoContainer::IdfaAuthorizationInfoContainer()
    : _userTrackingUsageDescription(kDefaultDescription),
      _skadNetworkIds{"v9wttpbfk9.skadnetwork", "n38lu8286q.skadnetwork"} {}

void IdfaAuthorizationInfoContainer::AddNewItemsToSkadNetworkIds(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        // The search covers ids appended earlier in this same call, so a new id given twice is
        // added once.
        if (!id.empty() &&
            std::find(_skadNetworkIds.begin(), _skadNetworkIds.end(), id) == _skadNetworkIds.end()) {
            _skadNetworkIds.push_back(id);
        }
    }
}

std::shared_ptr<const IdfaAuthorizationInfoContainer> IdfaAuthorizationInfoContainer::Load() {
    engine::RegisterAssetType<IdfaAuthorizationInfoContainer>("IdfaAuthorizationInfoContainer");
    const auto file = engine::ResourceFile(kResourcePath);
    // With an error_code, exists reports a failed check as false instead of throwing, which leads
    // to the defaults below.
    if (std::error_code error; file && std::filesystem::exists(file.Value(), error)) {
        auto loaded = engine::LoadAsset<IdfaAuthorizationInfoContainer>(kResourcePath);
        if (loaded) {
            return loaded.Value();
        }
        engine::LogError("OSTRAVINE ANALYTICS: " + loaded.Error().ToString() + "; the defaults are used");
        return std::make_shared<const IdfaAuthorizationInfoContainer>();
    }
    engine::Log("OSTRAVINE ANALYTICS: There's no Idfa authorization info container. Creating a new one.");
    return std::make_shared<const IdfaAuthorizationInfoContainer>();
}

const IdfaAuthorizationInfoContainer& IdfaAuthorizationInfoContainer::Instance() {
    static std::filesystem::path loadedFrom;
    static std::shared_ptr<const IdfaAuthorizationInfoContainer> instance;
    // A changed assets root replaces the instance, so a reference returned earlier should not be
    // kept across such a change.
    if (!instance || loadedFrom != engine::AssetsRoot()) {
        instance = Load();
        loadedFrom = engine::AssetsRoot();
    }
    return *instance;
}

}  // namespace Ostravine::Analytics::IdfaAuthorization
