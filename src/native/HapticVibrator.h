#pragma once

#include <cstdint>
#include <map>

#include "engine/sequence/DelayedCall.h"
#include "native/IHapticNative.h"

namespace Ostravine::Native {

// One vibration: how long and how strong.
struct VibrationProfile {
    std::int32_t duration = 0;   ///< Milliseconds. [Limit: >= 0]
    std::int32_t amplitude = 1;  ///< Strength. [Limit: 1 to 255]

    friend bool operator==(const VibrationProfile&, const VibrationProfile&) = default;
};

// The vibration of every kind of request. The game always plays the defaults.
struct HapticProfiles {
    VibrationProfile success{100, 120};  ///< Notification `Success`.
    VibrationProfile warning{120, 200};  ///< Notification `Warning`.
    VibrationProfile error{180, 220};    ///< Notification `Error`.
    VibrationProfile light{20, 40};      ///< Impact `Light`.
    VibrationProfile medium{40, 120};    ///< Impact `Medium`.
    VibrationProfile heavy{80, 255};     ///< Impact `Heavy`.
    VibrationProfile select{10, 5};      ///< The selection tick.
};

// A driver that plays each request as one vibration of its profile and then rests for the
// vibration's length plus a pause, dropping whatever is asked meanwhile: drinks and bites come in
// bursts, and a player should feel each as one short buzz, not a rattle. The rest is timed on the
// wall clock, since the motor keeps running while the game is paused. Derived drivers only start the
// vibration itself.
class HapticVibrator : public IHapticNative {
public:
    static constexpr std::int32_t kDefaultCooldownTime = 45;  // milliseconds

    ~HapticVibrator() override;
    HapticVibrator(const HapticVibrator&) = delete;
    HapticVibrator& operator=(const HapticVibrator&) = delete;

    void HapticSelection() override;
    void HapticNotification(HapticNotificationType type) override;
    void HapticImpact(HapticImpactType type) override;

    bool OnCooldown() const { return _onCooldown; }
    std::int32_t CooldownTime() const { return _cooldownTime; }

protected:
    HapticVibrator(std::int32_t cooldownTime, const HapticProfiles& profiles);

    // Starts one vibration on the device; may throw, and then nothing cools down.
    virtual void Vibrate(const VibrationProfile& profile) = 0;

private:
    void Play(const VibrationProfile& profile);
    void StartCooldown(const VibrationProfile& profile);

    std::map<HapticNotificationType, VibrationProfile> _notificationHaptics;
    std::map<HapticImpactType, VibrationProfile> _impactHaptics;
    VibrationProfile _select;
    bool _onCooldown = false;
    std::int32_t _cooldownTime;          ///< Milliseconds of rest after each vibration. [Limit: >= 0]
    engine::DelayedCall _cooldownTimer;  ///< Cancelled with the driver, so it never reaches a dead one.
};

}  // namespace Ostravine::Native
