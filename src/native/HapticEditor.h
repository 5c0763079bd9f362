#pragma once

#include "native/IHapticNative.h"

namespace Ostravine::Native {

// The neutral driver: a device without haptics, which ignores every request.
class HapticEditor : public IHapticNative {
public:
    bool HapticSupported() const override { return false; }
    void HapticSelection() override {}
    void HapticNotification(HapticNotificationType) override {}
    void HapticImpact(HapticImpactType) override {}
    void HapticCancel() override {}
};

}  // namespace Ostravine::Native
