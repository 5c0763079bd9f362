/*
 * Turns haptic requests into timed vibrations. A notification or impact is looked up in its map of
 * profiles, a selection uses its own profile, and all three meet in Play, which calls the derived
 * driver's Vibrate and then starts the rest. _onCooldown is the state they share: while it is set,
 * requests are dropped, and the timer's callback clears it.
 */
#include "native/HapticVibrator.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace Ostravine::Native {

namespace {

// A request of a kind the enums do not name (a number cast in from content) has no vibration.
template <class Kind>
const VibrationProfile* FindProfile(const std::map<Kind, VibrationProfile>& profiles, Kind kind,
                                    const char* what) {
    // find leaves the map as it is and lets an unknown kind be told apart from a profile.
    const auto found = profiles.find(kind);
    if (found == profiles.end()) {
        engine::LogWarning(std::string("No vibration for haptic ") + what + " " +
                           std::to_string(static_cast<int>(kind)) + ": the request is dropped");
        return nullptr;
    }
    // The pointer stays good because the maps are not changed after construction.
    return &found->second;
}

}  // namespace

// A negative cooldownTime counts as 0, which leaves only the vibration's own length as rest.
HapticVibrator::HapticVibrator(std::int32_t cooldownTime, const HapticProfiles& profiles)
    : _notificationHaptics{{HapticNotificationType::Success, profiles.success},
                           {HapticNotificationType::Warning, profiles.warning},
                           {HapticNotificationType::Error, profiles.error}},
      _impactHaptics{{HapticImpactType::Light, profiles.light},
                     {HapticImpactType::Medium, profiles.medium},
                     {HapticImpactType::Heavy, profiles.heavy}},
      _select(profiles.select),
      _cooldownTime(std::max(cooldownTime, 0)) {}

HapticVibrator::~HapticVibrator() {
    _cooldownTimer.Cancel();
}

void HapticVibrator::HapticSelection() {
    Play(_select);
}

void HapticVibrator::HapticNotification(HapticNotificationType type) {
    // Play checks this too; asking first spares the lookup and its warning for a request that
    // would be dropped anyway.
    if (_onCooldown) {
        return;
    }
    if (const VibrationProfile* profile = FindProfile(_notificationHaptics, type, "notification")) {
        Play(*profile);
    }
}

void HapticVibrator::HapticImpact(HapticImpactType type) {
    if (_onCooldown) {
        return;
    }
    if (const VibrationProfile* profile = FindProfile(_impactHaptics, type, "impact")) {
        Play(*profile);
    }
}

void HapticVibrator::Play(const VibrationProfile& profile) {
    if (_onCooldown) {
        return;
    }
    Vibrate(profile);
    StartCooldown(profile);
}

void HapticVibrator::StartCooldown(const VibrationProfile& profile) {
    // With the defaults a Success rests 100 + 45 = 145 ms, so 0.145 seconds.
    const float seconds = static_cast<float>(std::max(profile.duration, 0) + _cooldownTime) / 1000.f;
    _cooldownTimer = engine::InvokeRealtime(seconds, [this] { _onCooldown = false; });
    // Without a running world nothing could end the rest, and every later request would be lost.
    _onCooldown = _cooldownTimer.IsPending();
}

}  // namespace Ostravine::Native
