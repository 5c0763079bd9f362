#include "native/ScreenManager.h"

#include <utility>

#include "native/ScreenEditor.h"

namespace Ostravine::Native {

namespace {

std::unique_ptr<IScreenNative> PlatformScreen() {
    return std::make_unique<ScreenEditor>();
}

}  // namespace

ScreenManager::ScreenManager(std::unique_ptr<IScreenNative> screenNative)
    : _screenNative(screenNative ? std::move(screenNative) : PlatformScreen()) {}

}  // namespace Ostravine::Native
