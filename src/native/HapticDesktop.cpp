/*
 * Plays a vibration profile on game controllers. The base class decides when a request may play
 * and calls Vibrate, which logs it and scales its strength to the motors' range.
 */
#include "native/HapticDesktop.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Gamepads.h"

namespace Ostravine::Native {

namespace {

constexpr int kMaxAmplitude = 255;
constexpr int kMaxRumble = 65535;

}  // namespace

HapticDesktop::HapticDesktop(std::int32_t cooldownTime, const HapticProfiles& profiles)
    : HapticVibrator(cooldownTime, profiles) {}

void HapticDesktop::HapticCancel() {
    engine::Gamepads::StopRumble();
}

void HapticDesktop::Vibrate(const VibrationProfile& profile) {
    engine::Log("Haptic vibration: " + std::to_string(profile.duration) + " ms at amplitude " +
                std::to_string(profile.amplitude));
    // A phone's amplitude runs to 255, a controller's motor to 65535.
    const int amplitude = std::clamp(profile.amplitude, 0, kMaxAmplitude);
    // The clamp keeps the product within 16 bits: 255 gives 65535, 120 gives 30840, and a negative
    // amplitude gives 0.
    const auto strength = static_cast<std::uint16_t>(amplitude * kMaxRumble / kMaxAmplitude);
    // A negative duration would turn into a huge unsigned time, so it counts as 0.
    engine::Gamepads::Rumble(strength, static_cast<std::uint32_t>(std::max(profile.duration, 0)));
}

}  // namespace Ostravine::Native
