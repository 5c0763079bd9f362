#pragma once

#include <memory>

#include "native/IHapticNative.h"

namespace Ostravine::Native {

// The game's one way to vibrate the device. Requests reach the driver only while the device
// supports haptics and the player has them on; the driver's failures reach the caller.
class HapticManager {
public:
    // Without a driver the façade picks the platform's own: the phone's haptics library when a Java
    // VM was handed in and has it, else the desktop driver.
    explicit HapticManager(bool hapticEnabled = true, std::unique_ptr<IHapticNative> hapticNative = nullptr);
    HapticManager(const HapticManager&) = delete;
    HapticManager& operator=(const HapticManager&) = delete;

    bool HapticSupported() const { return _hapticNative->HapticSupported(); }
    bool HapticEnabled() const { return _hapticEnabled; }
    bool HapticOn() const { return HapticSupported() && _hapticEnabled; }
    void ToggleHaptic() { _hapticEnabled = !_hapticEnabled; }

    void HapticSelection();
    void HapticNotification(HapticNotificationType type);
    void HapticImpact(HapticImpactType type);
    void HapticCancel();

    const IHapticNative& Native() const { return *_hapticNative; }  // the driver in use

private:
    std::unique_ptr<IHapticNative> _hapticNative;
    bool _hapticEnabled;
};

}  // namespace Ostravine::Native
