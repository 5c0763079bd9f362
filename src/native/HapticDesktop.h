#pragma once

#include "native/HapticVibrator.h"

namespace Ostravine::Native {

// The driver where there is no phone: the same profiles and rest as on the phone, each vibration
// written to the log and played on every open game controller's motors.
class HapticDesktop : public HapticVibrator {
public:
    explicit HapticDesktop(std::int32_t cooldownTime = kDefaultCooldownTime,
                           const HapticProfiles& profiles = {});

    bool HapticSupported() const override { return true; }
    void HapticCancel() override;

protected:
    void Vibrate(const VibrationProfile& profile) override;
};

}  // namespace Ostravine::Native
