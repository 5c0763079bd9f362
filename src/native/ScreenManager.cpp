/*
 * Chooses where screen metrics come from: the source passed in, the phone's library, or the
 * engine's own screen. The choice is made once, at construction, and every later question goes to
 * that source.
 */
#include "native/ScreenManager.h"

#include <string>
#include <utility>

#include "native/ScreenEditor.h"
#if NIGHTFARM_JNI
#include "engine/core/Log.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaError.h"
#include "native/ScreenAndroid.h"
#endif

namespace Ostravine::Native {

namespace {

std::unique_ptr<IScreenNative> PlatformScreen() {
#if NIGHTFARM_JNI
    if (engine::JavaBridge::HasVm()) {
        try {
            return std::make_unique<ScreenAndroid>();
        } catch (const engine::JavaError& failure) {
            engine::LogWarning(std::string("Screen: the phone's screen library cannot be reached (") +
                               failure.what() + "); the engine's screen stands in");
        }
    }
#endif
    // Reached without JNI, without a VM, or after the warning above, so the result is never null.
    return std::make_unique<ScreenEditor>();
}

}  // namespace

ScreenManager::ScreenManager(std::unique_ptr<IScreenNative> screenNative)
    : _screenNative(screenNative ? std::move(screenNative) : PlatformScreen()) {}

}  // namespace Ostravine::Native
