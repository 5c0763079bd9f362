/*
 * Puts an on/off switch in front of one vibration driver. The constructor takes the driver it is
 * given or picks one for the platform, and every request then asks HapticOn() before it is
 * forwarded. A request made while haptics are off is dropped, not kept for later.
 */
#include "native/HapticManager.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "native/HapticDesktop.h"
#if NIGHTFARM_JNI
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaError.h"
#include "native/HapticAndroid.h"
#endif

namespace Ostravine::Native {

namespace {

std::unique_ptr<IHapticNative> PlatformHaptics() {
#if NIGHTFARM_JNI
    // A phone without the library, or one that fails, still plays: the game must not stop here.
    if (engine::JavaBridge::HasVm()) {
        // Only a JavaError leads to the desktop driver; any other exception leaves the
        // constructor.
        try {
            return std::make_unique<HapticAndroid>();
        } catch (const engine::JavaError& failure) {
            engine::LogWarning(std::string("Haptics: the phone's haptics library cannot be reached (") +
                               failure.what() + "); the desktop driver stands in");
            return std::make_unique<HapticDesktop>();
        }
    }
#endif
    // Reached in a build without JNI, or when no Java VM was handed in.
    engine::Log("Haptics: no phone to vibrate, the desktop driver logs each vibration");
    return std::make_unique<HapticDesktop>();
}

}  // namespace

// PlatformHaptics() runs only for a null argument, so _hapticNative is set from here on and the
// other methods use it unchecked.
HapticManager::HapticManager(bool hapticEnabled, std::unique_ptr<IHapticNative> hapticNative)
    : _hapticNative(hapticNative ? std::move(hapticNative) : PlatformHaptics()),
      _hapticEnabled(hapticEnabled) {}

void HapticManager::HapticSelection() {
    if (HapticOn()) {
        _hapticNative->HapticSelection();
    }
}

void HapticManager::HapticNotification(HapticNotificationType type) {
    if (HapticOn()) {
        _hapticNative->HapticNotification(type);
    }
}

void HapticManager::HapticImpact(HapticImpactType type) {
    if (HapticOn()) {
        _hapticNative->HapticImpact(type);
    }
}

void HapticManager::HapticCancel() {
    if (HapticOn()) {
        _hapticNative->HapticCancel();
    }
}

}  // namespace Ostravine::Native
