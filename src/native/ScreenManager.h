#pragma once

#include <memory>

#include "native/IScreenNative.h"

namespace Ostravine::Native {

// The game's one way to ask for the screen's density and size in pixels.
class ScreenManager {
public:
    // Without a source the façade picks the platform's own: the phone's screen library when a Java
    // VM was handed in and has it, else the neutral screen.
    explicit ScreenManager(std::unique_ptr<IScreenNative> screenNative = nullptr);
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    std::int32_t GetScreenScaleFactor() { return _screenNative->GetScreenScaleFactor(); }
    std::int32_t GetScreenWidth() { return _screenNative->GetScreenWidth(); }
    std::int32_t GetScreenHeight() { return _screenNative->GetScreenHeight(); }

    const IScreenNative& Native() const { return *_screenNative; }  // the source in use

private:
    std::unique_ptr<IScreenNative> _screenNative;
};

}  // namespace Ostravine::Native
