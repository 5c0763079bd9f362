#pragma once

#include <cstdint>

namespace Ostravine::Native {

// A platform's source of screen metrics behind the screen façade.
class IScreenNative {
public:
    virtual ~IScreenNative() = default;

    virtual std::int32_t GetScreenScaleFactor() = 0;  // display density, to the nearest whole number
    virtual std::int32_t GetScreenWidth() = 0;        // pixels
    virtual std::int32_t GetScreenHeight() = 0;       // pixels
};

}  // namespace Ostravine::Native
