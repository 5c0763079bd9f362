#pragma once

#include <string>

#include "engine/content/TypeInfo.h"

namespace Ostravine::Lite::Build {

// The settings asset of the build tooling's temporary application icon. The engine has no texture
// type of its own yet, so the icon is named by the resource path of its image file.
class TempIconContainer {
public:
    const std::string& TempIcon() const { return _tempIcon; }

    static void Describe(engine::TypeInfo<TempIconContainer>& t) {
        t.Field("_tempIcon", &TempIconContainer::_tempIcon);
    }

private:
    std::string _tempIcon;  // resource path of the icon image; empty for none
};

}  // namespace Ostravine::Lite::Build
