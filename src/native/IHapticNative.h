#pragma once

#include "native/HapticImpactType.h"
#include "native/HapticNotificationType.h"

namespace Ostravine::Native {

// A platform's vibration driver behind the haptics façade. Any operation may throw when the device
// refuses; the façade passes that on to its caller.
class IHapticNative {
public:
    virtual ~IHapticNative() = default;

    virtual bool HapticSupported() const = 0;  // the device can vibrate with a chosen strength
    virtual void HapticSelection() = 0;        // the short tick of picking something
    virtual void HapticNotification(HapticNotificationType type) = 0;
    virtual void HapticImpact(HapticImpactType type) = 0;
    virtual void HapticCancel() = 0;  // stops a vibration under way
};

}  // namespace Ostravine::Native
