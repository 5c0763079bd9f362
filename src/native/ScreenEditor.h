#pragma once

#include "native/IScreenNative.h"

namespace Ostravine::Native {

// The neutral screen: a density of 1 and the size the engine draws at.
class ScreenEditor : public IScreenNative {
public:
    std::int32_t GetScreenScaleFactor() override { return 1; }
    std::int32_t GetScreenWidth() override;
    std::int32_t GetScreenHeight() override;
};

}  // namespace Ostravine::Native
