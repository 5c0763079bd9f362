#pragma once

#include <cstdint>
#include <memory>

#include "engine/content/TypeInfo.h"

namespace Ostravine::Lite::Utils {

// The settings asset "Ostravine/BuildNumber", which the build writes with the commit count of the
// sources it was made from.
class BuildNumberContainer {
public:
    static constexpr const char* kResourcePath = "Ostravine/BuildNumber";

    std::int32_t BuildNumber() const { return _buildNumber; }

    // ---- Loading -------------------------------------------------------------------
    static const BuildNumberContainer& Instance();  // loaded on first use, again after the roots move
    // The asset from its resource path; an empty one (build number 0), with a log line, when the
    // build wrote none or it cannot be read.
    static std::shared_ptr<const BuildNumberContainer> Load();

    static void Describe(engine::TypeInfo<BuildNumberContainer>& t) {
        t.Field("_buildNumber", &BuildNumberContainer::_buildNumber);
    }

private:
    std::int32_t _buildNumber = 0;
};

}  // namespace Ostravine::Lite::Utils
