#pragma once

#include <jni.h>

#include "engine/java/JavaGlobalRef.h"
#include "native/HapticVibrator.h"

namespace Ostravine::Native {

// The phone's driver: each vibration is asked of the haptics class of the game's Android library,
// through the Java VM the app handed in. A Java exception comes back as `engine::JavaError`.
class HapticAndroid : public HapticVibrator {
public:
    static constexpr const char* kClassName = "com/ostravine/ostravinenative/HapticActivity";

    // Asks the device once whether it can vibrate with a chosen strength. Throws `engine::JavaError`
    // without a VM, without the class or its members, or when Java throws.
    explicit HapticAndroid(std::int32_t cooldownTime = kDefaultCooldownTime,
                           const HapticProfiles& profiles = {});

    bool HapticSupported() const override { return _hapticSupported; }
    void HapticCancel() override;

protected:
    void Vibrate(const VibrationProfile& profile) override;

private:
    // The class and its singleton, looked up on first use and again under a new VM.
    static JNIEnv& EnvWithClass();

    static engine::JavaGlobalRef _class;
    static engine::JavaGlobalRef Instance;
    static jmethodID _vibrateMethod;
    static jmethodID _cancelMethod;
    static jmethodID _supportedMethod;

    bool _hapticSupported;
};

}  // namespace Ostravine::Native
