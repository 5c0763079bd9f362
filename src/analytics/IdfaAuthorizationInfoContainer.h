#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/TypeInfo.h"

namespace Ostravine::Analytics::IdfaAuthorization {

// The settings asset "Ostravine/IdfaAuthorizationInfoContainer": what a build for Apple devices shows
// when it asks for tracking permission, and the ad networks it names. Nothing on this platform asks.
class IdfaAuthorizationInfoContainer {
public:
    static constexpr const char* kResourcePath = "Ostravine/IdfaAuthorizationInfoContainer";
    static constexpr const char* kDefaultDescription =
        "Your data may be used by our team and our partners for personalized advertising and analytics "
        "purposes.";

    IdfaAuthorizationInfoContainer();  // the defaults

    const std::string& UserTrackingUsageDescription() const { return _userTrackingUsageDescription; }
    const std::vector<std::string>& SkadNetworkIds() const { return _skadNetworkIds; }
    // Appends each id that is neither empty nor listed yet, in order.
    void AddNewItemsToSkadNetworkIds(const std::vector<std::string>& ids);

    // ---- Loading -------------------------------------------------------------------
    // The asset, loaded once per assets root; missing, the defaults with a log line; broken, the
    // defaults with an error naming the file and where.
    static const IdfaAuthorizationInfoContainer& Instance();
    static std::shared_ptr<const IdfaAuthorizationInfoContainer> Load();

    static void Describe(engine::TypeInfo<IdfaAuthorizationInfoContainer>& t) {
        t.Field("_userTrackingUsageDescription",
                &IdfaAuthorizationInfoContainer::_userTrackingUsageDescription)
            .Field("_skadNetworkIds", &IdfaAuthorizationInfoContainer::_skadNetworkIds);
    }

private:
    std::string _userTrackingUsageDescription;
    std::vector<std::string> _skadNetworkIds;
};

}  // namespace Ostravine::Analytics::IdfaAuthorization
