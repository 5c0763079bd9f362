#include "native/HapticManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "native/HapticDesktop.h"

namespace Ostravine::Native {

namespace {

std::unique_ptr<IHapticNative> PlatformHaptics() {
    engine::Log("Haptics: no phone to vibrate, the desktop driver logs each vibration");
    return std::make_unique<HapticDesktop>();
}

}  // namespace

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
