#pragma once

#include <string>

#include "engine/content/TypeInfo.h"

namespace Ostravine::Lite::Utils {

// The settings asset "Ostravine/SaveSettings": the key the save digests are made with lives in
// content, not in the code.
class SaveSettings {
public:
    static constexpr const char* kResourcePath = "Ostravine/SaveSettings";

    std::string
        digestKey;  // ASCII text of the number that keys every save digest; the same for write and check

    // ---- Loading -------------------------------------------------------------------
    // The settings from their resource path, loaded once per assets root; when the asset is missing or broken
    // the empty defaults are used and the reason is logged.
    static const SaveSettings& Get();

    static void Describe(engine::TypeInfo<SaveSettings>& t) {
        t.Field("digestKey", &SaveSettings::digestKey);
    }
};

}  // namespace Ostravine::Lite::Utils
